/*
 * Turns a field's QVariant into the text a cell or report shows. formatDisplayValue deals with
 * null first, then with numbers, most of which go to formatFloat, then with dates and times, whose
 * layout format passes through qtDateTimeFormat before it is applied. Without such a format the
 * short formats from formatSettings() stand in, looked up at each call.
 */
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

QString formatDate(const QDate& date, const QString& format) {
  if (!date.isValid()) return {};
  // A null QChar marks a character that cannot be copied as a plain separator: a letter, a digit,
  // or the quote that opens literal text in a Qt format.
  const auto separator = [&format](qsizetype at) {
    const QChar c = format.at(at);
    return !c.isLetterOrNumber() && c != u'\'' ? c : QChar();
  };
  // The length test comes first, so the fixed positions read after it exist: separators at 2 and 5
  // here, at 4 and 7 with the year first.
  const bool dayFirst = format.size() == 10 && format.startsWith(u"dd") &&
                        format.mid(3, 2) == u"MM" && format.endsWith(u"yyyy") &&
                        !separator(2).isNull() && separator(5) == separator(2);
  const bool yearFirst = format.size() == 10 && format.startsWith(u"yyyy") &&
                         format.mid(5, 2) == u"MM" && format.endsWith(u"dd") &&
                         !separator(4).isNull() && separator(7) == separator(4);
  // Other years do not fit the four digits written below, so Qt formats them.
  if ((!dayFirst && !yearFirst) || date.year() < 1 || date.year() > 9999)
    return date.toString(format);
  QString text(10, Qt::Uninitialized);
  QChar* at = text.data();
  const auto digits = [&at](int value, int count) {
    for (int i = count - 1; i >= 0; --i, value /= 10) at[i] = QChar(u'0' + value % 10);
    at += count;
  };
  const QChar between = separator(dayFirst ? 2 : 4);
  if (dayFirst) {
    digits(date.day(), 2);
    *at++ = between;
    digits(date.month(), 2);
    *at++ = between;
    digits(date.year(), 4);
  } else {
    digits(date.year(), 4);
    *at++ = between;
    digits(date.month(), 2);
    *at++ = between;
    digits(date.day(), 2);
  }
  return text;
}

QString qtDateTimeFormat(const QString& format) {
  QString result;
  // Layouts may write month and minute alike as m; a run of m after an hour means minutes, so
  // "dd.mm.yyyy hh:mm" becomes "dd.MM.yyyy hh:mm".
  bool afterHour = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    const QChar lower = c.toLower();
    if (lower == u'h') afterHour = true;
    if (lower == u'm') {
      result += afterHour ? u'm' : u'M';
      // Cleared only at the end of a run, so both letters of "mm" come out alike and a later run
      // is a month again.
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
    // Tested before rounding: 0.004 under "0.00" is not blanked but shows as a zero.
    if (options.blankWhenZero && number == 0) return {};
    if (displayFormat.isEmpty()) {
      const bool floating =
          value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
      // Whole numbers skip formatFloat, whose 15 significant digits would cut a long 64-bit value.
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
      return formatDate(value.toDate(), own.isEmpty() ? settings.ShortDateFormat : own);
    case QMetaType::QTime:
      return value.toTime().toString(own.isEmpty() ? settings.ShortTimeFormat : own);
    case QMetaType::QDateTime: {
      const QDateTime stamp = value.toDateTime();
      if (!own.isEmpty()) return stamp.toString(own);
      // A value with a format of its own has returned by now and keeps its midnight time.
      if (options.dateOnlyAtMidnight && stamp.time().msecsSinceStartOfDay() == 0)
        return stamp.date().toString(settings.ShortDateFormat);
      return stamp.toString(settings.ShortDateFormat + u' ' + settings.ShortTimeFormat);
    }
    default:
      return value.toString();
  }
}

}  // namespace qdl
