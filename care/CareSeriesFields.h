#pragma once
// The times and recurrence pattern of a planned care activity, as both the activity list and the
// worker's activity view hold them: the same members and the same run of columns, the view's
// read only.

#include "framework/data/uColumns.h"

#include <QtCore/QString>

#include <cstdint>

namespace qdl {

template <class Base>
class CareSeriesFields : public Base {
 public:
  using Base::Base;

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

 protected:
  // `head` followed by the series columns, each with `flags`.
  static ColumnList WithSeriesColumns(ColumnList head, std::uint32_t flags = Column::NoFlags) {
    using Row = CareSeriesFields;
    head.insert(head.end(), {
                                {"TAETIGKEIT_INFO", &Row::TAETIGKEIT_INFO, flags | Column::Memo},
                                {"UHRZEIT_VON", &Row::UHRZEIT_VON, flags},
                                {"UHRZEIT_BIS", &Row::UHRZEIT_BIS, flags},
                                {"NACHT", &Row::NACHT, flags},
                                {"ST_T_TAGE", &Row::ST_T_TAGE, flags},
                                {"ST_W_WOCHE", &Row::ST_W_WOCHE, flags},
                                {"ST_W_MONTAG", &Row::ST_W_MONTAG, flags},
                                {"ST_W_DIENSTAG", &Row::ST_W_DIENSTAG, flags},
                                {"ST_W_MITTWOCH", &Row::ST_W_MITTWOCH, flags},
                                {"ST_W_DONNERSTAG", &Row::ST_W_DONNERSTAG, flags},
                                {"ST_W_FREITAG", &Row::ST_W_FREITAG, flags},
                                {"ST_W_SAMSTAG", &Row::ST_W_SAMSTAG, flags},
                                {"ST_W_SONNTAG", &Row::ST_W_SONNTAG, flags},
                                {"ST_M_TAG", &Row::ST_M_TAG, flags},
                                {"ST_M_MONAT", &Row::ST_M_MONAT, flags},
                                {"ST_M_ART", &Row::ST_M_ART, flags},
                                {"ST_M_WTAG", &Row::ST_M_WTAG, flags},
                                {"ST_J_ART", &Row::ST_J_ART, flags},
                                {"ST_J_TAG", &Row::ST_J_TAG, flags},
                                {"ST_J_MONAT", &Row::ST_J_MONAT, flags},
                                {"ST_J_WTAG", &Row::ST_J_WTAG, flags},
                                {"ST_LV_INFO", &Row::ST_LV_INFO, flags},
                            });
    return head;
  }
};

}  // namespace qdl
