#include "platform/grid/GridFormat.h"

#include <QtCore/QDateTime>

#include "platform/grid/GridTexts.h"
#include "base/uFormatSettings.h"
#include "base/uNumberFormat.h"

QString FormatGridValue(const QVariant& value, const QString& displayFormat) {
  if (value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
      if (!displayFormat.isEmpty()) return FormatFloat(displayFormat, value.toDouble());
      if (value.typeId() == QMetaType::Double)
        return FormatSettings().Locale.toString(value.toDouble(), 'g', 15);
      return value.toString();
    case QMetaType::QDate:
      return value.toDate().toString(FormatSettings().ShortDateFormat);
    case QMetaType::QDateTime: {
      const QDateTime stamp = value.toDateTime();
      if (stamp.time().msecsSinceStartOfDay() == 0)
        return stamp.date().toString(FormatSettings().ShortDateFormat);
      return stamp.toString(FormatSettings().ShortDateFormat + u' ' +
                            FormatSettings().ShortTimeFormat);
    }
    case QMetaType::QTime:
      return value.toTime().toString(FormatSettings().ShortTimeFormat);
    default:
      return value.toString();
  }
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
