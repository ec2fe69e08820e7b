#pragma once
// One row per due, with the membership number, the main person's name and address, the
// membership's district with its Quarn revenue account and the due's asset account. The posting
// of paid dues reads the dues through it, one at a time by ID. Read only.

#include "framework/data/AddressNameFields.h"
#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TMitgliedschaftFaelligkeitView : public qdl::AddressNameFields<TBaseView> {
  QDL_RECORD_CLASS(TMitgliedschaftFaelligkeitView)
 public:
  using AddressNameFields::AddressNameFields;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

  int MITGLIEDSCHAFT_ID = 0;
  int MITGLIEDSCHAFTNR = 0;
  QString BESCHREIBUNG;
  QDate GUELTIG_VON;
  QDate GUELTIG_BIS;
  QDate FAELLIGKEITSDATUM;
  double FAELLIGKEITSBETRAG = 0;
  QDate BEZAHLT_DATUM;
  double BEZAHLTER_BETRAG = 0;
  int BEZAHLT = 0;
  QString BEZIRK;
  QString DOKID;
  QString KONTEN_ID_ERLOESQUARN;
  QString KONTEN_ID_AKTIVAQUARN;

 protected:
  void InitSettings() override;
  QString GetSelectFields() const override;
};
