#pragma once
// The service reports of a care case: what one worker did on one day, for how long or how many
// nights, at which rate, and whether the client was billed and the worker paid for it.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TBetreuung_Meldung : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TBetreuung_Meldung)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  int ADRESSE_ID_MITARBEITER = 0;
  int BETREUUNG_ID = 0;
  QString INFO;
  int TAETIGKEIT_ID = 0;
  QDate DATUM;
  double ANZAHLKM_GE = 0;
  double ANZAHLKM_RE = 0;
  // Minutes after midnight (kinds 0 and 1).
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  // Number of services; for kind 2 the number of nights.
  double MENGE = 0;
  // 0 normal, 1 weekend, 2 night.
  int ART = 0;
  double LOHN = 0;
  int ABRECHNUNG_BT = 0;
  int ABRECHNUNG_MA = 0;
  QDate ABRECHNUNG_BT_DATUM;
  QDate ABRECHNUNG_MA_DATUM;
  double SPESEN = 0;
  // Stored 1/0; only 1 reads as true.
  bool IS_ZUVERRECHNENBETREUER = false;
  int ZEIT_MIN = 0;

  const qdl::ColumnList& Columns() const override;

 protected:
  // The key of a care case, of an address (the worker) or of an activity type.
  const MasterKeyList& MasterKeys() const override;
};
