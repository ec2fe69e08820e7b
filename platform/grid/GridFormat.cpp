#include "platform/grid/GridFormat.h"

#include "base/uCommon.h"
#include "base/uDisplayValue.h"
#include "base/uNumberFormat.h"
#include "platform/grid/GridTexts_p.h"

namespace grid {

QString formatValue(const QVariant& value, const QString& displayFormat) {
  if (displayFormat == Column::durationFormat() && !value.isNull() && qdl::isNumericValue(value))
    return MinutesToTimeText(qRound(value.toDouble()), false);
  // The grid's display formats are for numbers; dates show in the short formats in force.
  static constexpr qdl::DisplayOptions kGrid{
      .formatDates = false, .dateOnlyAtMidnight = true, .localeFloats = true};
  return qdl::formatDisplayValue(value, displayFormat, kGrid);
}

QString formatSummary(SummaryKind kind, const QVariant& value, const QString& displayFormat) {
  QString caption;
  switch (kind) {
    case SummaryKind::skNone:
      return {};
    case SummaryKind::skSum:
      caption = texts::sum();
      break;
    case SummaryKind::skMin:
      caption = texts::min();
      break;
    case SummaryKind::skMax:
      caption = texts::max();
      break;
    case SummaryKind::skCount:
      return texts::count() + QStringLiteral(": ") + value.toString();
    case SummaryKind::skAverage:
      caption = texts::average();
      break;
  }
  return caption + QStringLiteral(": ") + formatValue(value, displayFormat);
}

}  // namespace grid
