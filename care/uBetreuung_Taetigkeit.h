#pragma once
// The planned activities of a care case: one care worker, one activity type and a recurrence
// pattern (once, daily, weekly, monthly, yearly or by agreement) with its times of day.

#include "care/CareSeriesFields.h"
#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TBetreuung_Taetigkeit : public qdl::CareSeriesFields<qdl::MasterKeyedDetail> {
  QDL_RECORD_CLASS(TBetreuung_Taetigkeit)
 public:
  using CareSeriesFields::CareSeriesFields;

  int BETREUUNG_ID = 0;
  int ADRESSE_ID_MITARBEITER = 0;
  QString INFO;
  // 0 once, 1 daily, 2 weekly, 3 monthly, 4 yearly, 5 by agreement.
  int SERIENTYP = 0;
  // First and last day of the series; no last day: open-ended.
  QDate BEGINN;
  QDate ENDE;
  double LOHN = 0;
  int FAHRTZEIT = 0;  // minutes
  int TAETIGKEIT_ID = 0;
  // TAETIGKEIT_INFO, the times and the pattern: CareSeriesFields.

  const qdl::ColumnList& Columns() const override;

 protected:
  // The key of a care case, of an address (the worker) or of an activity type.
  const MasterKeyList& MasterKeys() const override;
  void SetParams() override;
};
