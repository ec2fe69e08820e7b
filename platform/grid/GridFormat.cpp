#include "GridFormat.h"

#include <QtCore/QDateTime>
#include <cmath>

#include "GridTexts.h"
#include "framework/data/uFormatSettings.h"

namespace {

// Delphi-style number formats: "," asks for thousands separators, the "0"s and "#"s after the
// point set the fixed and optional decimals. Stands in until the program's number formatter
// takes over.
QString FormatNumber(double value, const QString& format) {
  const TFormatSettings& settings = FormatSettings();
  const bool thousands = format.contains(u',');
  const qsizetype point = format.indexOf(u'.');
  int fixed = 0, optional = 0;
  if (point >= 0)
    for (qsizetype i = point + 1; i < format.size(); ++i) {
      if (format[i] == u'0')
        ++fixed;
      else if (format[i] == u'#')
        ++optional;
      else
        break;
    }
  QString text = QString::number(std::abs(value), 'f', fixed + optional);
  if (optional > 0) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u'0' && (text.size() - end) < optional) --end;
    text.truncate(end);
    if (text.endsWith(u'.')) text.chop(1);
  }
  qsizetype dot = text.indexOf(u'.');
  if (dot < 0) dot = text.size();
  QString whole = text.left(dot);
  const QString decimals = dot < text.size() ? text.mid(dot + 1) : QString();
  if (thousands)
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, settings.ThousandSeparator);
  QString result = whole;
  if (!decimals.isEmpty()) result += settings.DecimalSeparator + decimals;
  const bool roundsToZero = std::abs(value) < 0.5 * std::pow(10.0, -(fixed + optional));
  if (value < 0 && !roundsToZero) result.prepend(u'-');
  return result;
}

}  // namespace

QString FormatGridValue(const QVariant& value, const QString& displayFormat) {
  if (value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
      if (!displayFormat.isEmpty()) return FormatNumber(value.toDouble(), displayFormat);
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
      caption = GridTexts::Sum;
      break;
    case TSummaryKind::skMin:
      caption = GridTexts::Min;
      break;
    case TSummaryKind::skMax:
      caption = GridTexts::Max;
      break;
    case TSummaryKind::skCount:
      return GridTexts::Count + QStringLiteral(": ") + value.toString();
    case TSummaryKind::skAverage:
      caption = GridTexts::Average;
      break;
  }
  return caption + QStringLiteral(": ") + FormatGridValue(value, displayFormat);
}
