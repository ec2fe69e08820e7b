#pragma once
// The planned activities of a care case: one care worker, one activity type and a recurrence
// pattern (once, daily, weekly, monthly, yearly or by agreement) with its times of day.

#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TBetreuung_Taetigkeit : public TBaseDetail {
  QDL_RECORD_CLASS(TBetreuung_Taetigkeit)
 public:
  using TBaseDetail::TBaseDetail;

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
  QString TAETIGKEIT_INFO;
  // Minutes after midnight (1440 is 24:00); both 0 for a night duty.
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  int NACHT = 0;
  int ST_T_TAGE = 0;
  int ST_W_WOCHE = 0;
  int ST_W_MONTAG = 0;
  int ST_W_DIENSTAG = 0;
  int ST_W_MITTWOCH = 0;
  int ST_W_DONNERSTAG = 0;
  int ST_W_FREITAG = 0;
  int ST_W_SAMSTAG = 0;
  int ST_W_SONNTAG = 0;
  // Day of the month (ST_M_ART 0) or ordinal 1 to 5 of the weekday ST_M_WTAG (ST_M_ART 1).
  int ST_M_TAG = 0;
  int ST_M_MONAT = 0;
  int ST_M_ART = 0;
  int ST_M_WTAG = 0;
  int ST_J_ART = 0;
  int ST_J_TAG = 0;
  int ST_J_MONAT = 0;
  int ST_J_WTAG = 0;
  QString ST_LV_INFO;

  // Takes the key of a care case, of an address (the worker) or of an activity type.
  void SetMaster(TCustomBase* master) override;
  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
  void SetParams() override;
};

using TBetreuung_TaetigkeitStore = TBaseStore;
