#include "platform/report/ReportFormat.h"

#include <QtCore/QDateTime>

#include "base/uFormatSettings.h"
#include "base/uNumberFormat.h"

namespace report {

QString FormatReportNumber(const QString& format, double value) {
  return FormatFloat(format, value);
}

QString QtDateTimeFormat(const QString& format) {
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
      result += FormatSettings().DateSeparator;
    } else {
      result += c;
    }
  }
  return result;
}

QString FormatDisplayValue(const QVariant& value, const QString& displayFormat,
                           bool blankWhenZero) {
  if (value.isNull() || !value.isValid()) return {};
  if (IsNumericValue(value)) {
    const double number = value.toDouble();
    if (blankWhenZero && number == 0) return {};
    if (displayFormat.isEmpty() && value.typeId() != QMetaType::Double &&
        value.typeId() != QMetaType::Float)
      return value.toString();
    return FormatReportNumber(displayFormat, number);
  }
  const TFormatSettings& settings = FormatSettings();
  switch (value.typeId()) {
    case QMetaType::QDate:
      return value.toDate().toString(displayFormat.isEmpty() ? settings.ShortDateFormat
                                                             : QtDateTimeFormat(displayFormat));
    case QMetaType::QTime:
      return value.toTime().toString(displayFormat.isEmpty() ? settings.ShortTimeFormat
                                                             : QtDateTimeFormat(displayFormat));
    case QMetaType::QDateTime:
      return value.toDateTime().toString(displayFormat.isEmpty() ? settings.ShortDateFormat + u' ' +
                                                                       settings.ShortTimeFormat
                                                                 : QtDateTimeFormat(displayFormat));
    default:
      return value.toString();
  }
}

}  // namespace report
