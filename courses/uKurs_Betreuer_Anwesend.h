#pragma once
// The helpers present at one participant attendance: one row per course helper, with the
// helper's billing mark and date, the distance of one trip and which trips count. The rows keep
// no audit trail and load in the order of their keys.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TKurs_Betreuer_Anwesend : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TKurs_Betreuer_Anwesend)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  // References of 0 are stored as NULL.
  int KURS_BETREUER_ID = 0;
  int KURS_TEILNEHMER_ANWESEND_ID = 0;
  int ABGERECHNET = 0;  // 0/1: the helper was paid for it
  QDate ABGERECHNET_DATUM;
  bool IS_KM_HINFAHRT = false;
  bool IS_KM_RUECKFAHRT = false;
  double KILOMETER = 0;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
  // The key of a participant attendance.
  const MasterKeyList& MasterKeys() const override;
};
