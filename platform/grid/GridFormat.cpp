#include "platform/grid/GridFormat.h"

#include "base/uDisplayValue.h"
#include "platform/grid/GridTexts.h"

QString FormatGridValue(const QVariant& value, const QString& displayFormat) {
  // The grid's display formats are for numbers; dates show in the short formats in force.
  static constexpr qdl::DisplayOptions kGrid{
      .formatDates = false, .dateOnlyAtMidnight = true, .localeFloats = true};
  return qdl::formatDisplayValue(value, displayFormat, kGrid);
}

QString FormatGridSummary(TSummaryKind kind, const QVariant& value, const QString& displayFormat) {
  QString caption;
  switch (kind) {
    case TSummaryKind::skNone:
      return {};
    case TSummaryKind::skSum:
      caption = GridTexts::Sum();
      break;
    case TSummaryKind::skMin:
      caption = GridTexts::Min();
      break;
    case TSummaryKind::skMax:
      caption = GridTexts::Max();
      break;
    case TSummaryKind::skCount:
      return GridTexts::Count() + QStringLiteral(": ") + value.toString();
    case TSummaryKind::skAverage:
      caption = GridTexts::Average();
      break;
  }
  return caption + QStringLiteral(": ") + FormatGridValue(value, displayFormat);
}
