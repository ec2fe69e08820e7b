#pragma once
// How a grid cell shows its value: display formats of numbers, dates and times in the formats
// in force, and the footer texts of summaries.

#include "platform/grid/GridColumn.h"

#include <QtCore/QVariant>

namespace grid {

// The display text of a value under a column's display format (such as ",0.00" or "0.##").
QString formatValue(const QVariant& value, const QString& displayFormat);
// What the user reads for a stored value of a column, on the screen, on paper and in files
// alike: what the column's presenter makes of it (a looked-up kind as its text, minutes as a
// time of day), else the value itself. Spreadsheets take it as it is: a time as a time cell.
QVariant shownValue(const Column& column, const QVariant& stored);
// The text of a stored value in its column: its shown value under the column's display format.
QString cellText(const Column& column, const QVariant& stored);
// The footer text of a summary: the kind's caption, ": " and the formatted value; empty where
// the value shows as nothing.
QString formatSummary(SummaryKind kind, const QVariant& value, const QString& displayFormat);
// The float format that shows a footer's figure as formatSummary does, its caption a literal, so
// that a spreadsheet keeps the figure a number; empty where the footer is no plain figure (none,
// not a number, a duration).
QString summaryFormat(const Column& column, const QVariant& value);
// Puts `prefix` in front of every section of a number format (sections split at ";" outside
// quotes), an Excel format or a float format alike.
QString prefixFormatSections(const QString& format, const QString& prefix);

}  // namespace grid
