#pragma once
// The employment contracts of an employee: kind, category, job profile and cost group from the
// personnel catalogues, contract date, validity (an empty end is open-ended), end of the
// contract, matriculation number, description and the path of the Word template its document
// is filled from. VERTRAG and VERTRAG_PLAINTEXT are carried along; no window edits them. No
// audit columns and no sort key.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TPersonal_Vertrag : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TPersonal_Vertrag)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  int PERSONAL_ID = 0;
  int VERTRAGSART_ID = 0;
  int KATEGORIE_ID = 0;
  int BERUFSBILD_ID = 0;
  QDate DATUM_VON;
  QDate DATUM_BIS;
  QString VERTRAG;
  QDate DATUM;
  QString BESCHREIBUNG;
  QString VERTRAG_PLAINTEXT;
  QDate DATUM_VERTRAGSENDE;
  QString MATRIKELNUMMER;
  int KOSTENGRUPPE_ID = 0;
  QString WORDVORLAGE;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
  // The key of an employee or of one of the four catalogues.
  const MasterKeyList& MasterKeys() const override;
};
