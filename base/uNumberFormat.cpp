/*
 * Renders a double through a format of up to three sections. formatFloat splits the format at its
 * semicolons, has scanSection count the placeholders of the chosen section, rounds the magnitude
 * to that section's decimals and lets render walk the same text again, filling digits into the
 * placeholders. The sign is settled outside render, which gets magnitudes. With an empty format
 * shortestText takes over.
 */
#include "base/uNumberFormat.h"

#include "base/uRoundValue.h"

#include <charconv>
#include <cmath>

namespace qdl {

namespace {

// One section of a format, split into what is shown before, inside and after the number.
struct Section {
  QString text;
  qsizetype pointAt = -1;  // index of the decimal point in text, -1 when none
  int integerPlaceholders = 0;
  // Integer placeholders from the first 0 on: "#,##0" gives 1, "0##" gives 3.
  int minIntegerDigits = 0;
  int decimalPlaceholders = 0;
  // Decimal placeholders up to the last 0: "0.0#" gives 1, "0.#0" gives 2.
  int minDecimals = 0;
  bool grouping = false;
};

bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

// Index after the closing quote of the literal that starts at i.
qsizetype skipQuoted(const QString& text, qsizetype i) {
  const QChar quote = text[i];
  const qsizetype close = text.indexOf(quote, i + 1);
  return close < 0 ? text.size() : close + 1;
}

QStringList splitSections(const QString& format) {
  QStringList sections;
  qsizetype start = 0;
  for (qsizetype i = 0; i < format.size();) {
    if (isQuote(format[i])) {
      i = skipQuoted(format, i);
    } else if (format[i] == u';') {
      sections << format.mid(start, i - start);
      start = ++i;
    } else {
      ++i;
    }
  }
  sections << format.mid(start);
  return sections;
}

Section scanSection(const QString& text) {
  Section section;
  section.text = text;
  bool zeroSeen = false;
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    if (isQuote(c)) {
      i = skipQuoted(text, i);
      continue;
    }
    // Only the first point counts; render prints a further one as it stands.
    if (c == u'.' && section.pointAt < 0) {
      section.pointAt = i;
    } else if (c == u',') {
      // Its place does not matter: an unquoted comma anywhere means groups of three, and render
      // leaves it out.
      section.grouping = true;
    } else if (c == u'0' || c == u'#') {
      if (section.pointAt < 0) {
        ++section.integerPlaceholders;
        if (c == u'0') zeroSeen = true;
        if (zeroSeen) ++section.minIntegerDigits;
      } else {
        ++section.decimalPlaceholders;
        if (c == u'0') section.minDecimals = section.decimalPlaceholders;
      }
    }
    ++i;
  }
  return section;
}

// Digits of a non-negative value rounded to the given decimals, split at the decimal point; a
// whole part of zero gives no digits.
void digitsOf(double magnitude, int decimals, QString& whole, QString& fraction) {
  // The largest double has 309 whole digits, which leaves 90 places for decimals after the point.
  char buffer[400];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, decimals)
          .ptr;
  const QString text = QString::fromLatin1(buffer, end - buffer);
  const qsizetype point = text.indexOf(u'.');
  whole = point < 0 ? text : text.left(point);
  fraction = point < 0 ? QString() : text.mid(point + 1);
  // Lets "#.00" show 0.5 without a leading zero; render pads one back where the section has a 0.
  if (whole == QStringLiteral("0")) whole.clear();
}

QString render(const Section& section, double magnitude, const FormatSettings& settings) {
  QString whole;
  QString fraction;
  digitsOf(magnitude, section.decimalPlaceholders, whole, fraction);
  if (whole.size() < section.minIntegerDigits)
    whole = whole.rightJustified(section.minIntegerDigits, u'0');
  while (fraction.size() > section.minDecimals && fraction.endsWith(u'0')) fraction.chop(1);

  QString out;
  const auto emitDigit = [&](qsizetype index) {  // index into whole
    out += whole[index];
    // A separator follows a digit when a multiple of three is still to come: 1234567 becomes
    // 1.234.567 in German formats.
    const qsizetype fromRight = whole.size() - 1 - index;
    if (section.grouping && fromRight > 0 && fromRight % 3 == 0) out += settings.ThousandSeparator;
  };
  int integerSeen = 0;
  int decimalSeen = 0;
  const QString& text = section.text;
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    if (isQuote(c)) {
      const qsizetype close = text.indexOf(c, i + 1);
      out += close < 0 ? text.mid(i + 1) : text.mid(i + 1, close - i - 1);
      i = close < 0 ? text.size() : close + 1;
      continue;
    }
    const bool inDecimals = section.pointAt >= 0 && i > section.pointAt;
    if (c == u'0' || c == u'#') {
      if (!inDecimals) {
        // The digit for this placeholder, counted from the right; the first placeholder also
        // takes the digits the format has no room for.
        const qsizetype fromRight = section.integerPlaceholders - 1 - integerSeen;
        // Under "#,##0", with four placeholders, 1234 gives the first one index 0. 12345 gives it
        // index 1, so digit 0 goes out ahead of it. A negative index means the number is shorter
        // than the format, and the placeholder shows nothing.
        const qsizetype index = whole.size() - 1 - fromRight;
        if (integerSeen == 0)
          for (qsizetype extra = 0; extra < index; ++extra) emitDigit(extra);
        if (index >= 0) emitDigit(index);
        ++integerSeen;
      } else {
        if (decimalSeen < fraction.size()) out += fraction[decimalSeen];
        ++decimalSeen;
      }
    } else if (i == section.pointAt) {
      // Once the optional zeros are chopped no point may be left standing: 5 under "0.##" shows as
      // "5".
      if (!fraction.isEmpty()) out += settings.DecimalSeparator;
    } else if (c != u',') {
      out += c;
    }
    ++i;
  }
  return out;
}

QString shortestText(double value, const FormatSettings& settings) {
  char buffer[64];
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3 with the decimal
  // separator in force.
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
  QString text = QString::fromLatin1(buffer, end - buffer);
  text.replace(u'.', settings.DecimalSeparator);
  return text;
}

}  // namespace

QString formatFloat(const QString& format, double value) {
  return formatFloat(format, value, formatSettings());
}

QString formatFloat(const QString& format, double value, const FormatSettings& settings) {
  if (!std::isfinite(value)) return {};
  if (format.isEmpty()) return shortestText(value == 0 ? 0.0 : value, settings);  // no "-0"

  const QStringList sections = splitSections(format);
  const auto sectionAt = [&](qsizetype index) {
    return index < sections.size() && !sections[index].isEmpty() ? scanSection(sections[index])
                                                                 : scanSection(sections[0]);
  };
  const bool hasOwnNegative = sections.size() > 1 && !sections[1].isEmpty();
  const bool hasOwnZero = sections.size() > 2 && !sections[2].isEmpty();

  Section section = value < 0 ? sectionAt(1) : sectionAt(0);
  // Rounded before the zero test, to the decimals of the section picked by sign: -0.004 under
  // "0.00" becomes 0 and so loses its minus.
  const double magnitude =
      RoundValue(rmHalfAwayFromZero, section.decimalPlaceholders, std::fabs(value));
  if (magnitude == 0.0) {
    return render(hasOwnZero ? sectionAt(2) : sectionAt(0), 0.0, settings);
  }
  const QString text = render(section, magnitude, settings);
  // A negative section shows the sign in its own way: -5 under "0;(0)" gives "(5)", under "0" it
  // gives "-5".
  return value < 0 && !hasOwnNegative ? QStringLiteral("-") + text : text;
}

bool isNumericValue(const QVariant& value) {
  // The type decides, not the content: a string of digits is no number, while a null integer is
  // one, so formatDisplayValue tests for null beforehand.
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

}  // namespace qdl
