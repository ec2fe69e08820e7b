#pragma once
// Cell values as the report's and the grid's xlsx output write them: dates and times as the
// serial number of a date cell, texts as libxlsxwriter takes them.

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>

namespace report {

// A date and time as the number a date cell holds: the days since 30.12.1899 and the fraction of
// the day. By the calendar for every date, as the file format's 1900 date system and LibreOffice
// count; libxlsxwriter counts as Excel, which takes 1900 for a leap year, so that 31.12.1899 and
// every day up to 28.2.1900 came out a day early in LibreOffice. An invalid date gives the time
// of day alone.
inline double excelSerial(const QDate& date, const QTime& time) {
  constexpr double kMsPerDay = 24.0 * 60 * 60 * 1000;
  const double day = date.isValid() ? static_cast<double>(QDate(1899, 12, 30).daysTo(date)) : 0;
  return day + (time.isValid() ? time.msecsSinceStartOfDay() / kMsPerDay : 0);
}

// The text of a string cell: libxlsxwriter takes a C string, which ends at a NUL, so NULs are
// left out as the ";"-separated files do.
inline QByteArray excelText(const QString& text) { return QString(text).remove(QChar(0)).toUtf8(); }

}  // namespace report
