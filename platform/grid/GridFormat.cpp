#include "platform/grid/GridFormat.h"

#include "base/uCommon.h"
#include "base/uDisplayValue.h"
#include "base/uNumberFormat.h"
#include "platform/grid/GridTexts_p.h"

#include <QtCore/QTime>

namespace grid {

QString formatValue(const QVariant& value, const QString& displayFormat) {
  if (displayFormat == Column::durationFormat() && !value.isNull() && qdl::isNumericValue(value))
    return MinutesToTimeText(qRound(value.toDouble()), false);
  if (displayFormat == Column::timeOfDayFormat() && value.typeId() == QMetaType::QTime)
    return qdl::formatDisplayValue(value, displayFormat);
  // The grid's display formats are for numbers; dates show in the short formats in force.
  static constexpr qdl::DisplayOptions kGrid{
      .formatDates = false, .dateOnlyAtMidnight = true, .localeFloats = true};
  return qdl::formatDisplayValue(value, displayFormat, kGrid);
}

QVariant shownValue(const Column& column, const QVariant& stored) {
  if (column.IsTimeOfDay() && qdl::isNumericValue(stored)) {
    const int minutes = qRound(stored.toDouble());
    constexpr int kMinutesPerDay = 24 * 60;
    if (minutes < 1) return {};
    // No time of day past its end: the hours as they are.
    if (minutes >= kMinutesPerDay) return MinutesToTimeText(minutes, false);
    return QTime(0, 0).addSecs(minutes * 60);
  }
  return column.Presenter ? column.Presenter(stored, Qt::DisplayRole) : stored;
}

QString cellText(const Column& column, const QVariant& stored) {
  return formatValue(shownValue(column, stored), column.DisplayFormat);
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
