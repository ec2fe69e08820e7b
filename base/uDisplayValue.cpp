#include "base/uDisplayValue.h"

#include "base/uFormatSettings.h"
#include "base/uNumberFormat.h"

#include <QtCore/QDateTime>

#include <cmath>

namespace qdl {

ValueKind valueKind(const QVariant& value) {
  if (value.isNull()) return ValueKind::Text;
  if (isNumericValue(value)) return ValueKind::Number;
  switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
      return ValueKind::Date;
    default:
      return ValueKind::Text;
  }
}

QString qtDateTimeFormat(const QString& format) {
  QString result;
  bool afterHour = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    const QChar lower = c.toLower();
    if (lower == u'h') afterHour = true;
    if (lower == u'm') {
      result += afterHour ? u'm' : u'M';
      if (i + 1 >= format.size() || format[i + 1].toLower() != u'm') afterHour = false;
    } else if (lower == u'n') {
      result += u'm';
    } else if (lower == u'd' || lower == u'y' || lower == u's' || lower == u'h') {
      result += lower;
    } else if (c == u'/') {
      result += formatSettings().DateSeparator;
    } else {
      result += c;
    }
  }
  return result;
}

QString formatDisplayValue(const QVariant& value, const QString& displayFormat,
                           const DisplayOptions& options) {
  if (value.isNull()) return {};
  if (isNumericValue(value)) {
    const double number = value.toDouble();
    if (options.blankWhenZero && number == 0) return {};
    if (displayFormat.isEmpty()) {
      const bool floating =
          value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
      if (!floating) return value.toString();
      // NaN and infinity go to formatFloat, which shows them as nothing.
      if (options.localeFloats && std::isfinite(number))
        return formatSettings().Locale.toString(number, 'g', 15);
    }
    return formatFloat(displayFormat, number);
  }
  const FormatSettings& settings = formatSettings();
  const QString own =
      options.formatDates && !displayFormat.isEmpty() ? qtDateTimeFormat(displayFormat) : QString();
  switch (value.typeId()) {
    case QMetaType::QDate:
      return value.toDate().toString(own.isEmpty() ? settings.ShortDateFormat : own);
    case QMetaType::QTime:
      return value.toTime().toString(own.isEmpty() ? settings.ShortTimeFormat : own);
    case QMetaType::QDateTime: {
      const QDateTime stamp = value.toDateTime();
      if (!own.isEmpty()) return stamp.toString(own);
      if (options.dateOnlyAtMidnight && stamp.time().msecsSinceStartOfDay() == 0)
        return stamp.date().toString(settings.ShortDateFormat);
      return stamp.toString(settings.ShortDateFormat + u' ' + settings.ShortTimeFormat);
    }
    default:
      return value.toString();
  }
}

}  // namespace qdl
