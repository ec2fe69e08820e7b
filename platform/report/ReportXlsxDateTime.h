#pragma once
// A date and time as libxlsxwriter takes it; shared by the report's and the grid's xlsx output.

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <xlsxwriter.h>

namespace report {

// An invalid date leaves the day part empty (a time of day alone).
inline lxw_datetime excelDateTime(const QDate& date, const QTime& time) {
  lxw_datetime result{};
  if (date.isValid()) {
    result.year = date.year();
    result.month = date.month();
    result.day = date.day();
  }
  result.hour = time.hour();
  result.min = time.minute();
  result.sec = time.second() + time.msec() / 1000.0;
  return result;
}

}  // namespace report
