#pragma once
// Cell values as the report's and the grid's xlsx output write them: numbers as a reader takes
// them, dates and times as the serial number of a date cell.

#include "platform/report/XlsxWriterApi.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <cmath>

namespace report {

// A date and time as the number a date cell holds: the days since 30.12.1899 and the fraction of
// the day. An invalid date gives the time of day alone.
inline double excelSerial(const QDate& date, const QTime& time) {
  constexpr double kMsPerDay = 24.0 * 60 * 60 * 1000;
  const double day = date.isValid() ? static_cast<double>(QDate(1899, 12, 30).daysTo(date)) : 0;
  return day + (time.isValid() ? time.msecsSinceStartOfDay() / kMsPerDay : 0);
}

// Whether a date cell shows this day in every spreadsheet program. Excel counts 1900 as a leap
// year, LibreOffice and openpyxl do not, so before 1.3.1900 no serial number reads alike in all
// of them (31.12.1899 came out as 30.12.1899 or as 1.1.1900): such a date is written as its
// text instead, which no reader can shift.
inline bool excelDateCellIsExact(const QDate& date) {
  return !date.isValid() || date >= QDate(1900, 3, 1);
}

// Writes a number cell. NaN and infinity have no form a reader takes for a number (the sheet
// would hold "nan" or "inf", and the workbook be refused as damaged): the cell stays empty.
inline lxw_error writeExcelNumber(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, double number,
                                  lxw_format* format) {
  if (!std::isfinite(number)) return LXW_NO_ERROR;
  return xlsxWriter().worksheet_write_number(sheet, row, col, number, format);
}

}  // namespace report
