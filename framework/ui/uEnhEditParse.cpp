/*
 * Completes, checks and formats the text of typed input fields. checkText is the main path: for
 * date and time modes it first runs NormalizeInput, then tests the result with the parse or text
 * function of that mode, and returns the text to show together with the verdict. FilterKey works
 * on a single character and uses the same normalising and parsing to step a date by one day.
 * Separators, date format and clock are read afresh on each call, so a text written under one
 * format may fail to parse once the settings differ.
 */
#include "framework/ui/uEnhEditParse.h"

#include "base/uClock.h"
#include "base/uConvertError.h"
#include "base/uFormatSettings.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Completion takes its date from qdl::currentDateTime, the clock that currentValueText reads too,
// so both agree on what today is.
QDate todayDate() { return qdl::currentDateTime().date(); }

// The width is a minimum filled up with zeros: 7 becomes "07", while a longer number is not cut.
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); }
QString fourDigits(int value) { return QStringLiteral("%1").arg(value, 4, 10, QChar(u'0')); }

// Takes ASCII digits only and refuses an empty text, so the missing month in "1..2024" or a signed
// "-5" fails before it is converted to a number.
bool isDigits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A year of two or three digits means this century or the last; four digits are taken as typed.
int expandYear(int year, const QString& typed) {
  // Four characters count as a year typed in full, so "0024" stays the year 24. Below that, "24"
  // gives 2024, "80" gives 1980 and "123" gives 2023.
  if (typed.trimmed().length() == 4) return year;
  if (year < 80) return year + 2000;
  if (year < 1900) return year + 1900;
  return year;
}

// Step one: a date typed without separators gets them, with today's month and year where missing.
QString insertDateSeparators(const QString& text, QChar sep) {
  const QDate now = todayDate();
  const QString month = QString::number(now.month());
  const QString year = fourDigits(now.year());
  // Lengths 3, 5 and 7 fall through to the default and get no separators, so the check later
  // refuses them. With a point as separator, "5" typed in March 2024 becomes "05.3.2024";
  // normalizeDate pads the month afterwards.
  switch (text.length()) {
    case 1:
      return QStringLiteral("0") + text + sep + month + sep + year;
    case 2:
      return text + sep + month + sep + year;
    case 4:
      return text.left(2) + sep + text.mid(2, 2) + sep + year;
    case 6: {
      bool ok = false;
      const int yy = text.mid(4, 2).toInt(&ok);
      if (!ok) throw qdl::ConvertError(QStringLiteral("'%1' ist kein gültiges Datum.").arg(text));
      // The limit must stay in step with expandYear: "010179" gives 2079 and "010180" gives 1980.
      // If the two differed, a date would change its century depending on whether its separators
      // were typed.
      return text.left(2) + sep + text.mid(2, 2) + sep +
             fourDigits(yy > 79 ? 1900 + yy : 2000 + yy);
    }
    case 8:
      return text.left(2) + sep + text.mid(2, 2) + sep + text.mid(4, 4);
    default:
      return text;
  }
}

QString normalizeDate(const QString& typed) {
  const QChar sep = qdl::formatSettings().DateSeparator;
  QString text = typed;
  if (!text.contains(sep)) text = insertDateSeparators(text, sep);
  if (!text.contains(sep)) return text;

  const QDate now = todayDate();
  const qsizetype first = text.indexOf(sep);
  const qsizetype second = text.indexOf(sep, first + 1);
  const QString dayText = text.left(first);
  const QString monthText =
      second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1);
  const QString yearText = second < 0 ? QString() : text.mid(second + 1, 99);

  // toInt also fails on an empty part, so "5." takes the month and year of today. A typed zero is
  // a number and is raised to 1 further down instead.
  bool ok = false;
  int day = dayText.toInt(&ok);
  if (!ok) day = now.day();
  int month = monthText.toInt(&ok);
  if (!ok) month = now.month();
  int year = yearText.toInt(&ok);
  year = ok ? expandYear(year, yearText) : now.year();

  // A month above 12 or a day above 31 is no date (a time "15:45" whose colon the key filter
  // dropped, read as 15.45.): it stays as typed and the check refuses it, where it once became
  // the 15th of December without a word.
  if (month > 12 || day > 31) return text;
  if (month == 0) month = 1;
  // The first of the month is tested, not the typed day, because the day may still be too large
  // here. daysInMonth below needs this date to be valid.
  const QDate firstOfMonth(year, month, 1);
  // No date of the office has a year of five digits: such a text stays as typed.
  if (!firstOfMonth.isValid() || year > 9999 || day < 0) return text;
  if (day == 0) day = 1;
  // A day past the end of its month is pulled back: "31.2.2023" becomes the 28th, and the same
  // input for 2024 the 29th.
  day = std::min(day, firstOfMonth.daysInMonth());
  return twoDigits(day) + sep + twoDigits(month) + sep + fourDigits(year);
}

QString normalizeTime(const QString& text) {
  const QChar sep = qdl::formatSettings().TimeSeparator;
  const qsizetype n = text.length();
  const QString zeros = QStringLiteral("00");
  // One separator means hours and minutes only. The length and the position after the separator
  // tell which part has a single digit: "9:5" becomes "9:05:00" and "12:5" becomes "12:05:00". The
  // hour is not padded.
  if (CountChar(sep, text) == 1) {
    const qsizetype p = text.indexOf(sep) + 1;
    if (n == 3 && p == 2) return text.left(1) + sep + u'0' + text.mid(2, 1) + sep + zeros;
    if (n == 4 && p == 2) return text.left(1) + sep + text.mid(2, 2) + sep + zeros;
    if (n == 4 && p == 3) return text.left(2) + sep + u'0' + text.mid(3, 1) + sep + zeros;
    if (n == 5 && p == 3) return text.left(2) + sep + text.mid(3, 2) + sep + zeros;
    return text;
  }
  if (text.contains(sep)) return text;
  // Without separators, "123045" becomes "12:30:45", "1230" becomes "12:30:00" and "9" becomes
  // "9:00:00". Three or five digits stay as typed, and isTimeText refuses them as a single part.
  if (n == 6) return text.left(2) + sep + text.mid(2, 2) + sep + text.mid(4, 2);
  if (n == 4) return text.left(2) + sep + text.mid(2, 2) + sep + zeros;
  if (n == 1 || n == 2) return text + sep + zeros + sep + zeros;
  return text;
}

QString normalizeHourMinute(const QString& typed, tCheckMode mode) {
  const QChar sep = qdl::formatSettings().TimeSeparator;
  const auto invalid = [] {
    return qdl::ConvertError(QStringLiteral("Die eingegebene Zeit ist ungültig."));
  };
  // The sign comes off first so that the lengths below count the digits alone, and it is put back
  // at the end: "-130" as a duration becomes "-01:30".
  const bool negative = typed.startsWith(u'-');
  QString text = negative ? typed.mid(1) : typed;
  if (!text.contains(sep)) {
    const qsizetype n = text.length();
    // From three digits on, the last two are the minutes, so "12345" becomes "123:45". One or two
    // digits are hours: "8" becomes "08:00".
    if (n > 3)
      text = text.left(n - 2) + sep + text.right(2);
    else if (n == 3)
      text = QStringLiteral("0") + text.left(1) + sep + text.mid(1, 2);
    else if (n == 2)
      text = text + sep + QStringLiteral("00");
    else if (n == 1)
      text = QStringLiteral("0") + text + sep + QStringLiteral("00");
  }
  // Only a text with nothing besides its sign still lacks a separator here. An empty text goes
  // back empty, so that emptyIsValid decides in checkText; a lone "-" in a duration goes back as
  // it is and isDurationText refuses it.
  if (!text.contains(sep)) {
    if (negative && mode == CheckEdit::cHHMM) throw invalid();
    return negative ? QStringLiteral("-") : QString();
  }
  const qsizetype p = text.indexOf(sep);
  // A part left out counts as zero: ":30" becomes "00:30" and "5:" becomes "05:00".
  const auto pad = [](QString part) {
    if (part.isEmpty()) return QStringLiteral("00");
    return part.length() == 1 ? QStringLiteral("0") + part : part;
  };
  const QString hours = pad(text.left(p));
  const QString minutes = pad(text.mid(p + 1, 2));
  const QString sixty = QStringLiteral("60");
  bool accepted = false;
  if (mode == CheckEdit::cHHMMDuration) {
    // The minutes have exactly two characters after padding, so comparing them as text orders
    // digits like numbers: "05" comes before "60". Whether the parts are digits at all is tested
    // later by isDurationText.
    accepted = minutes < sixty && hours >= QStringLiteral("00");
  } else {
    accepted = !negative && ((hours < QStringLiteral("24") && minutes < sixty) ||
                             (hours == QStringLiteral("24") && minutes == QStringLiteral("00")));
  }
  if (!accepted) throw invalid();
  return (negative ? QStringLiteral("-") : QString()) + hours + sep + minutes;
}

bool isStepKey(QChar key) { return key == u'+' || key == u'-'; }

// Completes the text before stepping, so "5" and a step of 1 give the 6th of the current month. An
// empty or unreadable text, or a step past lastStorableDate, yields nothing.
std::optional<QString> stepDate(const QString& text, int days) {
  try {
    const QDate date = qdl::parseDate(NormalizeInput(text, CheckEdit::cDate));
    if (!date.isValid()) return std::nullopt;
    const QDate stepped = date.addDays(days);
    if (stepped > qdl::lastStorableDate()) return std::nullopt;
    return qdl::formatDate(stepped);
  } catch (const qdl::ConvertError&) {
    return std::nullopt;
  }
}

QString groupThousands(const QString& digits) {
  QString grouped;
  const qsizetype n = digits.length();
  for (qsizetype i = 0; i < n; ++i) {
    // A separator goes in where a multiple of three digits remains: "1234567" gets one before the
    // 2 and one before the 5. The test for i > 0 keeps "123" from starting with a separator.
    if (i > 0 && (n - i) % 3 == 0) grouped += qdl::formatSettings().ThousandSeparator;
    grouped += digits.at(i);
  }
  return grouped;
}

}  // namespace

QString RemoveThousandSeparators(const QString& text) {
  QString result = text;
  return result.remove(qdl::formatSettings().ThousandSeparator);
}

int CountChar(QChar ch, const QString& text) { return static_cast<int>(text.count(ch)); }

QString NormalizeInput(const QString& text, tCheckMode mode) {
  switch (mode) {
    case CheckEdit::cDate:
      return normalizeDate(text);
    case CheckEdit::cTime:
      return normalizeTime(text);
    case CheckEdit::cHHMM:
    case CheckEdit::cHHMMDuration:
      return normalizeHourMinute(text, mode);
    default:
      return text;
  }
}

qdl::KeyFilterResult FilterKey(QChar key, const QString& text, tCheckMode mode) {
  if (mode == CheckEdit::cNone) return {};
  // In a date field these two keys never enter the text: they either step the date or are refused.
  // This has to come before the general tests, which know nothing of stepping.
  if (mode == CheckEdit::cDate && isStepKey(key)) {
    const auto stepped = stepDate(text, key == u'+' ? 1 : -1);
    if (!stepped) return {false, std::nullopt};
    return {true, stepped};
  }
  static constexpr std::array<char16_t, 7> controls = {3, 8, 10, 13, 22, 24, 27};
  if ((key >= u'0' && key <= u'9') ||
      std::find(controls.begin(), controls.end(), key.unicode()) != controls.end())
    return {};

  const qdl::FormatSettings& formats = qdl::formatSettings();
  // The text is the content before the key goes in, and the cursor position is not known here.
  // "12-" can therefore be typed in a number field and is refused only by parseInteger or
  // parseFloat.
  const auto onlyOnce = [&](QChar ch) { return key == ch && !text.contains(ch); };
  bool accepted = false;
  switch (mode) {
    case CheckEdit::cInteger:
      accepted = onlyOnce(u'-');
      break;
    case CheckEdit::cReal:
      accepted = onlyOnce(u'-') || onlyOnce(formats.DecimalSeparator);
      break;
    case CheckEdit::cDate:
      accepted = key == formats.DateSeparator && CountChar(key, text) < 2;
      break;
    case CheckEdit::cTime:
      accepted = key == formats.TimeSeparator && CountChar(key, text) < 2;
      break;
    case CheckEdit::cHHMM:
      accepted = onlyOnce(formats.TimeSeparator);
      break;
    case CheckEdit::cHHMMDuration:
      accepted = onlyOnce(u'-') || onlyOnce(formats.TimeSeparator);
      break;
    default:
      accepted = true;
  }
  return {accepted, std::nullopt};
}

namespace qdl {

CheckOutcome checkText(const QString& text, tCheckMode mode, bool emptyIsValid, bool separator) {
  CheckOutcome out{true, text};
  // Relies on the order of tCheckMode: cDate and the modes after it are the ones NormalizeInput
  // completes. A new mode has to be placed on the right side of cDate.
  if (mode >= CheckEdit::cDate) {
    try {
      out.Text = NormalizeInput(text, mode);
    } catch (const qdl::ConvertError&) {
      out.Valid = false;
      out.Text = text;
    }
  }
  if (!out.Text.isEmpty()) {
    switch (mode) {
      case CheckEdit::cInteger:
        // The earlier verdict is carried along in these branches, so a later test cannot turn a
        // failed normalisation back into a pass.
        out.Valid = out.Valid && parseInteger(RemoveThousandSeparators(out.Text)).has_value();
        break;
      case CheckEdit::cReal:
        out.Valid = out.Valid && parseFloat(RemoveThousandSeparators(out.Text)).has_value();
        break;
      case CheckEdit::cDate: {
        const QDate date = parseDate(out.Text);
        if (!date.isValid() || date > lastStorableDate()) {
          // Refused as typed, so the user sees what to correct.
          out.Valid = false;
          out.Text = text;
        } else  // A date before 1900 stands for "no date".
          out.Text = date < QDate(1900, 1, 1) ? QString() : formatDate(date);
        break;
      }
      case CheckEdit::cTime:
      case CheckEdit::cHHMM:
        out.Valid = out.Valid && isTimeText(out.Text);
        break;
      case CheckEdit::cHHMMDuration:
        out.Valid = out.Valid && isDurationText(out.Text);
        break;
      default:
        break;
    }
  }
  // Must follow the switch, because a date before 1900 has only just become an empty text there
  // and is then judged by emptyIsValid like a field left blank.
  if (out.Text.isEmpty()) out.Valid = out.Valid && emptyIsValid;
  if ((mode == CheckEdit::cInteger || mode == CheckEdit::cReal) && out.Valid &&
      !out.Text.isEmpty() && separator) {
    // Integers go through parseFloat as well, since formatEditNumber takes a double. It keeps six
    // decimals, so a longer fraction is rounded when separators are on; with them off the text
    // stays as typed.
    if (const auto value = parseFloat(RemoveThousandSeparators(out.Text)))
      out.Text = formatEditNumber(*value, true);
  }
  return out;
}

std::optional<int> parseInteger(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
  const QString trimmed = text.trimmed();
  if (!pattern.match(trimmed).hasMatch()) return std::nullopt;
  bool ok = false;
  // The pattern sets no limit on the length, so toInt catches the overflow: "2147483648" gives no
  // value.
  const int value = trimmed.toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> parseFloat(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  QString plain = text.trimmed();
  const QChar decimal = qdl::formatSettings().DecimalSeparator;
  if (decimal != u'.') {
    // With a decimal comma, a point that is still present makes the text invalid; otherwise "1.5"
    // would be read as one and a half after the replacement below.
    if (plain.contains(u'.')) return std::nullopt;
    plain.replace(decimal, u'.');
  }
  // "5.", ".5" and "1e3" match, a lone point does not. "1e999" matches too but is too large for a
  // double and gives no value.
  if (!pattern.match(plain).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = plain.toDouble(&ok);
  return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QDate parseDate(const QString& text) {
  const qdl::FormatSettings& formats = qdl::formatSettings();
  const QStringList parts = text.trimmed().split(formats.DateSeparator);
  if (parts.size() != 3 || !std::all_of(parts.begin(), parts.end(), isDigits)) return {};
  // The position of each part follows the order of d, M and y in the short date format.
  const QString& format = formats.ShortDateFormat;
  // Sorting by position pairs each typed part with its letter: "yyyy-MM-dd" yields y, M, d, so the
  // first part is the year. Years are not expanded here; "24" means the year 24 unless
  // NormalizeInput ran before.
  std::array<std::pair<qsizetype, QChar>, 3> order{
      {{format.indexOf(u'd'), u'd'}, {format.indexOf(u'M'), u'M'}, {format.indexOf(u'y'), u'y'}}};
  std::sort(order.begin(), order.end());
  int day = 0, month = 0, year = 0;
  for (int i = 0; i < 3; ++i) {
    const int value = parts.at(i).toInt();
    if (order.at(i).second == u'd') day = value;
    if (order.at(i).second == u'M') month = value;
    if (order.at(i).second == u'y') year = value;
  }
  return QDate(year, month, day);
}

bool isTimeText(const QString& text) {
  const QStringList parts = text.trimmed().split(qdl::formatSettings().TimeSeparator);
  if (parts.size() < 2 || parts.size() > 3 || !std::all_of(parts.begin(), parts.end(), isDigits))
    return false;
  // The limits are exclusive and belong to hours, minutes and seconds in that order, so "23:59:59"
  // is the last time that passes.
  const int limits[] = {24, 60, 60};
  for (qsizetype i = 0; i < parts.size(); ++i)
    if (parts.at(i).length() > 2 || parts.at(i).toInt() >= limits[i]) return false;
  return true;
}

bool isDurationText(const QString& text) {
  const QString plain = text.startsWith(u'-') ? text.mid(1) : text;
  const QStringList parts = plain.split(qdl::formatSettings().TimeSeparator);
  return parts.size() == 2 && isDigits(parts.at(0)) && isDigits(parts.at(1)) &&
         parts.at(1).toInt() <= 59;
}

QString formatInteger(qint64 value, bool thousands) {
  const QString digits = QString::number(value < 0 ? -value : value);
  return (value < 0 ? QStringLiteral("-") : QString()) +
         (thousands ? groupThousands(digits) : digits);
}

QString formatEditNumber(double value, bool thousands) {
  QString fixed = QString::number(value, 'f', 6);
  const bool negative = fixed.startsWith(u'-');
  if (negative) fixed.remove(0, 1);
  while (fixed.endsWith(u'0')) fixed.chop(1);
  // Six decimals are always written, so the loop above stops at the point at the latest and cannot
  // eat zeros of the whole part: "100.000000" becomes "100." and then "100".
  if (fixed.endsWith(u'.')) fixed.chop(1);
  const qsizetype point = fixed.indexOf(u'.');
  const QString whole = point < 0 ? fixed : fixed.left(point);
  const QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
  QString result = thousands ? groupThousands(whole) : whole;
  if (!fraction.isEmpty()) result += qdl::formatSettings().DecimalSeparator + fraction;
  // Rounding to six places can leave "-0".
  if (negative && result != QStringLiteral("0")) result.prepend(u'-');
  return result;
}

QString formatEditMoney(double value, bool thousands) {
  QString text = formatEditNumber(value, thousands);
  const QChar point = qdl::formatSettings().DecimalSeparator;
  // 50 comes in as "50", gets a separator and is filled up to two decimals; 12.5 gains one zero;
  // 1.2345 already has enough and is left alone.
  qsizetype at = text.indexOf(point);
  if (at < 0) {
    text += point;
    at = text.size() - 1;
  }
  while (text.size() - at - 1 < 2) text += u'0';
  return text;
}

QString formatDate(const QDate& date) {
  return date.toString(qdl::formatSettings().ShortDateFormat);
}

QDate lastStorableDate() { return QDate(9999, 12, 31); }

std::optional<QString> currentValueText(tCheckMode mode) {
  // The clock is read once, so hour and minute belong to the same moment even when the minute is
  // just changing.
  const QDateTime now = qdl::currentDateTime();
  switch (mode) {
    case CheckEdit::cDate:
      return formatDate(now.date());
    case CheckEdit::cTime:
      return now.time().toString(qdl::formatSettings().ShortTimeFormat);
    case CheckEdit::cHHMM:
    case CheckEdit::cHHMMDuration:
      return twoDigits(now.time().hour()) + qdl::formatSettings().TimeSeparator +
             twoDigits(now.time().minute());
    default:
      return std::nullopt;
  }
}

}  // namespace qdl
