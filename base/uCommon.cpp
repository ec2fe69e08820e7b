/*
 * Small helpers for texts, times, dates and file names that keep no state of their own. The locale
 * and the time separator come from qdl::formatSettings() at the time of the call. TimeTextToHours
 * builds on TimeTextToMinutes, whose parts go through strToInt, so both can throw ConvertError.
 */
#include "base/uCommon.h"

#include "base/uFormatSettings.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

QString FormatZeroPadded(int value, int digits) {
  // Widened to 64 bits because the smallest int has no positive counterpart. The minus sign does
  // not count towards the digits.
  const QString magnitude = QString::number(std::abs(static_cast<qint64>(value)));
  return (value < 0 ? QStringLiteral("-") : QString()) + magnitude.rightJustified(digits, u'0');
}

QString PadRight(const QString& text, int length, const QString& fill) {
  // The cut comes before the trim: " ab cd" with length 4 is cut to " ab ", kept as "ab" and then
  // filled with two fills.
  const QString kept = text.left(length).trimmed();
  return kept + fill.repeated(std::max<qsizetype>(0, length - kept.size()));
}

QString PadLeft(const QString& text, int length, const QString& fill) {
  const QString kept = text.left(length);
  return fill.repeated(std::max<qsizetype>(0, length - kept.size())) + kept;
}

QString UpperCaseText(const QString& text) { return qdl::formatSettings().Locale.toUpper(text); }

int TimeTextToMinutes(const QString& text) {
  QString rest = text;
  int sign = 1;
  if (rest.startsWith(u'-')) {
    rest.remove(0, 1);
    sign = -1;
  }
  qsizetype separator = rest.indexOf(u':');
  // A separator at position 0 counts as missing. Only two characters after it are read, so "1:305"
  // gives 90.
  if (separator < 1) separator = rest.indexOf(u'.');
  if (separator < 1) return 0;
  const int hours = qdl::strToInt(rest.left(separator));
  const int minutes = qdl::strToInt(rest.mid(separator + 1, 2));
  return sign * (hours * 60 + minutes);
}

QString MinutesToTimeText(int minutes, bool foldDays) {
  // Written in one allocation: reports show it on each of their lines.
  const bool negative = minutes < 0;
  qint64 magnitude = std::abs(static_cast<qint64>(minutes));
  // Exactly 1440 is kept: 1500 becomes "01:00", but 2880 stops at "24:00".
  if (foldDays)
    while (magnitude > 1440) magnitude -= 1440;
  const QString hours = QString::number(magnitude / 60);
  const int rest = static_cast<int>(magnitude % 60);
  QString text;
  text.reserve(hours.size() + 5);
  if (negative) text.append(u'-');
  if (hours.size() < 2) text.append(u'0');
  text.append(hours).append(qdl::formatSettings().TimeSeparator);
  text.append(QChar(u'0' + rest / 10)).append(QChar(u'0' + rest % 10));
  return text;
}

double TimeTextToHours(const QString& text) {
  if (text.isEmpty() || text == QStringLiteral("00") + qdl::formatSettings().TimeSeparator + "00")
    return 0.0;
  return RoundValue(qdl::rmHalfAwayFromZero, 5, TimeTextToMinutes(text) / 60.0);
}

int GetWeekNumber(const QDate& date) { return date.weekNumber(); }

int GetWeekdayNumber(const QDate& date) { return date.dayOfWeek(); }

QString GetWindowsUserName() {
  QString name;
  // Looks up the effective user; USER serves only when the password database gives no name.
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
    name = QString::fromLocal8Bit(entry->pw_name);
  if (name.isEmpty()) name = qEnvironmentVariable("USER");
  return name.left(255);
}

QString MakeValidFileName(const QString& name, bool allowPath) {
  QString result = name;
  for (QChar& c : result) {
    switch (c.unicode()) {
      case u'/':
      case u':':
      case u'?':
      case u'"':
      case u'>':
      case u'<':
      case u'|':
        c = u'_';
        break;
      case u'\\':
        if (!allowPath) c = u'_';
        break;
      default:
        break;
    }
  }
  return result;
}

QString qdl::changeFileExt(const QString& path, const QString& extension) {
  const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
  // A dot before the name part belongs to a folder: "/data.d/list" has its dot at 5 and its name
  // at 8, so the extension is appended.
  const qsizetype dot = path.lastIndexOf(u'.');
  return (dot >= nameStart ? path.left(dot) : path) + extension;
}
