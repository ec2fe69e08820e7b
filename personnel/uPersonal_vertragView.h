#pragma once
// The contracts joined with their employee, the employee's address and the keys of the four
// contract catalogues, for the contract overview and the contract documents. Read only. The
// address is an inner join: a contract of an employee whose address row is missing is not part
// of it; empty catalogue references give empty keys.

#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TPersonal_vertragView : public TBaseView {
  QDL_RECORD_CLASS(TPersonal_vertragView)
 public:
  using TBaseView::TBaseView;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;
  // The view's statement with a where text ("where ..." or empty), for lists that read it
  // themselves.
  QString SelectStatement(const QString& where) const;

  int PERSONAL_ID = 0;
  QString PERSONAL_VKEY;
  int VERTRAGSART_ID = 0;
  QString VERTRAGSART;  // the catalogue entry's key, as the next three
  int KATEGORIE_ID = 0;
  QString KATEGORIE;
  int BERUFSBILD_ID = 0;
  QString BERUFSBILD;
  int KOSTENGRUPPE_ID = 0;
  QString KOSTENGRUPPE;
  QDate DATUM_VON;
  QDate DATUM_BIS;
  QDate DATUM;
  QDate DATUM_VERTRAGSENDE;
  QString BESCHREIBUNG;
  QString MATRIKELNUMMER;
  bool IS_INAKTIV = false;
  int ADRESSE_ID = 0;
  QString NAME1;
  QString NAME2;
  QString VORNAME;
  QString STRASSE;
  QString HAUSNUMMER;
  int LAND_ID = 0;
  QString PLZ;
  QString ORT;
  QString PROVINZ;
  int SPRACHE_ID = 0;
  int WAEHRUNG_ID = 0;
  QString TELEFON;
  QString TELEFON2;
  QString FAX;
  QString EMAIL;
  QDate GEBURTS_DATUM;
  QString GEBURTS_ORT;
  QString COFI;
  QString PIVA;
  QString WORDVORLAGE;

 protected:
  void InitSettings() override;
  QString GetSelectFields() const override;
};
