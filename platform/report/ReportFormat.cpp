#include "platform/report/ReportFormat.h"

#include <QtCore/QDateTime>
#include <cmath>

#include "framework/data/uFormatSettings.h"

namespace report {

namespace {

bool IsNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

// Stand-in until the program's number formatter exists: the float formats the layouts use.
QString FormatFloatSection(const QString& section, double value, bool signWanted) {
  const TFormatSettings& settings = FormatSettings();
  QString prefix, suffix, pattern;
  bool inQuote = false;
  QChar quote;
  int stage = 0;  // 0 before the number, 1 in it, 2 after it
  for (QChar c : section) {
    if (inQuote) {
      if (c == quote)
        inQuote = false;
      else
        (stage == 0 ? prefix : suffix) += c;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      inQuote = true;
      quote = c;
      if (stage == 1) stage = 2;
      continue;
    }
    const bool numberChar = c == u'0' || c == u'#' || ((c == u',' || c == u'.') && stage == 1);
    if (numberChar && stage < 2) {
      stage = 1;
      pattern += c;
    } else if (c == u',' || c == u'.') {
      if (stage == 0) {
        stage = 1;
        pattern += c;
      } else {
        suffix += c;
      }
    } else {
      if (stage == 1) stage = 2;
      (stage == 0 ? prefix : suffix) += c;
    }
  }
  if (pattern.isEmpty()) return prefix + suffix;
  const int point = pattern.indexOf(u'.');
  const QString integerPart = point < 0 ? pattern : pattern.left(point);
  const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
  const bool thousands = integerPart.contains(u',');
  const int minDecimals = static_cast<int>(fraction.count(u'0'));
  const int maxDecimals = minDecimals + static_cast<int>(fraction.count(u'#'));
  const int minIntegerDigits = static_cast<int>(integerPart.count(u'0'));

  const double scale = std::pow(10.0, maxDecimals);
  double magnitude = std::round(std::fabs(value) * scale) / scale;  // half away from zero
  QString digits = QString::number(magnitude, 'f', maxDecimals);
  QString integerDigits = digits.section(u'.', 0, 0);
  QString decimals = digits.section(u'.', 1, 1);
  while (decimals.size() > minDecimals && decimals.endsWith(u'0')) decimals.chop(1);
  if (integerDigits == QLatin1String("0") && minIntegerDigits == 0) integerDigits.clear();
  while (integerDigits.size() < minIntegerDigits) integerDigits.prepend(u'0');
  if (thousands)
    for (qsizetype i = integerDigits.size() - 3; i > 0; i -= 3)
      integerDigits.insert(i, settings.ThousandSeparator);
  QString text = integerDigits;
  if (!decimals.isEmpty()) text += settings.DecimalSeparator + decimals;
  if (text.isEmpty()) text = QStringLiteral("0");
  const bool negative = signWanted && value < 0 && magnitude != 0;
  return prefix + (negative ? QStringLiteral("-") : QString()) + text + suffix;
}

QString FallbackFormatFloat(const QString& format, double value) {
  if (format.isEmpty()) {
    QString text = QString::number(value, 'g', 15);
    return text.replace(u'.', FormatSettings().DecimalSeparator);
  }
  const QStringList sections = format.split(u';');
  if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
    return FormatFloatSection(sections[1], value, false);
  if (value == 0 && sections.size() > 2 && !sections[2].isEmpty())
    return FormatFloatSection(sections[2], value, false);
  return FormatFloatSection(sections[0], value, true);
}

}  // namespace

QString FormatReportNumber(const QString& format, double value) {
  return FallbackFormatFloat(format, value);  // the one place to call the program's formatter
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
  if (IsNumber(value)) {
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
