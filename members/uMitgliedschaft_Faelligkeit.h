#pragma once
// The dues of a membership: one row per billing period (normally a calendar year) with the
// amount due, the payment and the link to the posting in the Quarn ledger.

#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TMitgliedschaft_Faelligkeit : public TBaseDetail {
  QDL_RECORD_CLASS(TMitgliedschaft_Faelligkeit)
 public:
  using TBaseDetail::TBaseDetail;

  int MITGLIEDSCHAFT_ID = 0;
  QString BESCHREIBUNG;
  QDate GUELTIG_VON;
  QDate GUELTIG_BIS;
  QDate FAELLIGKEITSDATUM;
  double FAELLIGKEITSBETRAG = 0;
  QDate BEZAHLT_DATUM;
  double BEZAHLTER_BETRAG = 0;
  int BEZAHLT = 0;
  // Key of the Quarn document of the posting; empty: not posted.
  QString DOKID;
  // Key of the Quarn asset account of the debit posting; empty is stored as NULL.
  QString KONTEN_ID_AKTIVAQUARN;

  // Takes the key of a membership, or the text key of a Quarn account (TKonten, by class name).
  void SetMaster(TCustomBase* master) override;
  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
};
