#pragma once
// How a grid cell shows its value: display formats of numbers, dates and times in the formats
// in force, and the footer texts of summaries.

#include "platform/grid/GridColumn.h"

#include <QtCore/QVariant>

namespace grid {

// The display text of a value under a column's display format (such as ",0.00" or "0.##").
QString formatValue(const QVariant& value, const QString& displayFormat);
// The footer text of a summary: the kind's caption, ": " and the formatted value.
QString formatSummary(SummaryKind kind, const QVariant& value, const QString& displayFormat);

}  // namespace grid
