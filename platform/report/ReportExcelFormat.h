#pragma once
// Display formats of the layouts as Excel number formats, so that spreadsheets show numbers and
// dates as the report prints them while keeping them numbers.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace report {

// A float format ("#,##0.00", "0,.00", ",###0.00", sections "0.00;-0.00") as an Excel number
// format ("#,##0.00"); a "," anywhere in a section asks for thousands separators. Empty stays
// empty (Excel's general format).
QString excelNumberFormat(const QString& displayFormat);

// Literal text for a number format: quoted, so that "%" or "E" in it do not count; signs,
// brackets and blanks stand bare.
QString excelLiteral(const QString& text);

// A Qt date or time format ("dd.MM.yyyy hh:mm") as an Excel format ("dd.mm.yyyy hh:mm").
QString excelDateFormat(const QString& qtFormat);

// The Excel format for a value printed with a layout's display format: numbers by the float
// format, dates and times by the date format or, without one, the workstation's formats.
QString excelFormatOfValue(const QVariant& value, const QString& displayFormat);

}  // namespace report
