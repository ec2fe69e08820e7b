/*
 * Turns a recurrence pattern into calendar days, timed appointments and a German sentence.
 * recurrencePatternOf copies an activity's fields into a plain pattern, so the rest works without
 * the record. recurrenceDays first rejects patterns that cannot be expanded, then narrows the
 * range by BEGINN and ENDE and hands it to one helper per SERIENTYP, which appends its days in
 * ascending order. recurrenceAppointments adds the times to those days and splits at midnight.
 * recurrenceText reads the same pattern without that check, so its name lookups guard their own
 * indexes.
 */
#include "care/Recurrence.h"

#include "base/uCommon.h"
#include "care/CareDays_p.h"
#include "care/uBetreuung_Taetigkeit.h"

#include <algorithm>

namespace qdl {

namespace {

// Stands in for a missing BEGINN, so it also anchors the phase: a series every 2 days without a
// start counts its pairs of days from here.
const QDate kRecurrenceDayZero(1899, 12, 30);
// The end lies before the start (480 against 1080), which is what sends a night duty into the
// midnight split of recurrenceAppointments.
constexpr int kRecurrenceNightStart = 18 * 60;
constexpr int kRecurrenceNightEnd = 8 * 60;
constexpr int kRecurrenceLastOrdinal = 5;  // "letzten": the last such weekday of the month

bool recurrenceInRange(int value, int low, int high) { return value >= low && value <= high; }

// Numbers the months without a gap at New Year, so that month intervals are plain integer steps:
// December 2024 is 24299 and January 2025 is 24300.
int recurrenceMonthIndex(const QDate& date) { return date.year() * 12 + date.month() - 1; }

// Clamps to the month's length: day 31 in February 2024 gives the 29th. Passing 31 therefore
// yields the last day of whichever month it is.
QDate recurrenceDayOfMonth(int year, int month, int day) {
  const QDate first(year, month, 1);
  return first.addDays(std::min(day, first.daysInMonth()) - 1);
}

// The ordinal-th weekday of the month (1 to 4), or its last one (5).
QDate recurrenceWeekdayOfMonth(int year, int month, int ordinal, int weekday) {
  if (ordinal == kRecurrenceLastOrdinal) {
    const QDate last = recurrenceDayOfMonth(year, month, 31);
    // Steps back from the month's end by 0 to 6 days. For the last Friday of April 2024, the 30th
    // is a Tuesday: (2 - 5 + 7) % 7 = 4 days back, the 26th.
    return last.addDays(-((last.dayOfWeek() - weekday + 7) % 7));
  }
  const QDate first(year, month, 1);
  // The + 7 keeps the remainder from going negative. For the second Monday of May 2024, the 1st is
  // a Wednesday: (1 - 3 + 7) % 7 = 5, plus 7, gives 12 days on, the 13th.
  return first.addDays((weekday - first.dayOfWeek() + 7) % 7 + 7 * (ordinal - 1));
}

// Whole multiples of `step` from 0 up to the first one that may reach `target`.
int recurrenceFirstStep(int distance, int step) {
  // Integer division rounds down, so the result may lie before the target: distance 17 with step
  // 14 gives 14. The weekly and monthly loops therefore still compare each day with the lower
  // bound.
  return distance <= 0 ? 0 : distance / step * step;
}

void recurrenceDailyDays(const QDate& begin, int interval, const QDate& low, const QDate& high,
                         std::vector<QDate>& days) {
  const qint64 distance = begin.daysTo(low);
  // Rounds up to the next multiple, so the first day is already in range: 7 days' distance at
  // interval 3 gives (7 + 2) / 3 * 3 = 9. The interval must be at least 1, or this divides by
  // zero; isExpandableRecurrence has checked that.
  qint64 offset = distance <= 0 ? 0 : (distance + interval - 1) / interval * interval;
  for (QDate day = begin.addDays(offset); day <= high; day = day.addDays(interval))
    days.push_back(day);
}

// Every `interval`-th week counted from the week of BEGINN, so the phase runs on across years.
void recurrenceWeeklyDays(const QDate& begin, const RecurrencePattern& pattern, const QDate& low,
                          const QDate& high, std::vector<QDate>& days) {
  // Counting from the Monday keeps all selected weekdays of one week in the same phase, whichever
  // weekday BEGINN is.
  const QDate monday = begin.addDays(1 - begin.dayOfWeek());
  const int step = 7 * pattern.ST_W_WOCHE;
  for (QDate week = monday.addDays(recurrenceFirstStep(static_cast<int>(monday.daysTo(low)), step));
       week <= high; week = week.addDays(step)) {
    for (int weekday = 0; weekday < 7; ++weekday) {
      if (pattern.ST_W_TAGE[static_cast<std::size_t>(weekday)] != 1) continue;
      const QDate day = week.addDays(weekday);
      // The first week can start before the range and the last one can end after it, so each day
      // is tested on its own.
      if (day >= low && day <= high) days.push_back(day);
    }
  }
}

void recurrenceMonthlyDays(const QDate& begin, const RecurrencePattern& pattern, const QDate& low,
                           const QDate& high, std::vector<QDate>& days) {
  const int start = recurrenceMonthIndex(begin);
  const int step = pattern.ST_M_MONAT;
  // Starts in a month that is in phase with BEGINN and not after that of low. With a start in
  // January, low in August and step 3, it begins with July, whose day the range test then drops.
  for (int month = start + recurrenceFirstStep(recurrenceMonthIndex(low) - start, step);
       month <= recurrenceMonthIndex(high); month += step) {
    const int year = month / 12;
    const int number = month % 12 + 1;
    const QDate day =
        pattern.ST_M_ART == 0
            ? recurrenceDayOfMonth(year, number, pattern.ST_M_TAG)
            : recurrenceWeekdayOfMonth(year, number, pattern.ST_M_TAG, pattern.ST_M_WTAG);
    if (day >= low && day <= high) days.push_back(day);
  }
}

void recurrenceYearlyDays(const QDate& begin, const RecurrencePattern& pattern, const QDate& low,
                          const QDate& high, std::vector<QDate>& days) {
  // There is no interval for years; each year in the range gives one candidate. A 29 February
  // falls on the 28th in common years.
  for (int year = std::max(begin.year(), low.year()); year <= high.year(); ++year) {
    const QDate day = pattern.ST_J_ART == 0
                          ? recurrenceDayOfMonth(year, pattern.ST_J_MONAT, pattern.ST_J_TAG)
                          : recurrenceWeekdayOfMonth(year, pattern.ST_J_MONAT, pattern.ST_J_TAG,
                                                     pattern.ST_J_WTAG);
    if (day >= low && day <= high) days.push_back(day);
  }
}

// Guards the helpers, which divide by the intervals and build dates from these fields without
// testing them. Only the fields that the chosen type and variant use are checked, so leftovers of
// another type do no harm.
bool isExpandableRecurrence(const RecurrencePattern& p) {
  switch (p.SERIENTYP) {
    case 1:
      return p.ST_T_TAGE >= 1;
    case 2:
      return p.ST_W_WOCHE >= 1;
    case 3:
      if (p.ST_M_MONAT < 1) return false;
      if (p.ST_M_ART == 0) return recurrenceInRange(p.ST_M_TAG, 1, 31);
      if (p.ST_M_ART == 1)
        return recurrenceInRange(p.ST_M_TAG, 1, kRecurrenceLastOrdinal) &&
               recurrenceInRange(p.ST_M_WTAG, 1, 7);
      // An ST_M_ART other than 0 or 1 is accepted here, but recurrenceDays runs no helper for it:
      // the result is an empty list, not null.
      return true;
    case 4:
      if (p.ST_J_ART == 0)
        return recurrenceInRange(p.ST_J_MONAT, 1, 12) && recurrenceInRange(p.ST_J_TAG, 1, 31);
      if (p.ST_J_ART == 1)
        return recurrenceInRange(p.ST_J_MONAT, 1, 12) &&
               recurrenceInRange(p.ST_J_TAG, 1, kRecurrenceLastOrdinal) &&
               recurrenceInRange(p.ST_J_WTAG, 1, 7);
      return true;
    default:
      return true;
  }
}

const char* const kRecurrenceWeekdayShort[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
const char* const kRecurrenceWeekdayNames[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                               "Freitag", "Samstag",  "Sonntag"};
// "März" is not ASCII, so these names have to be read as UTF-8.
const char* const kRecurrenceMonthNames[] = {"Januar",    "Februar", "März",     "April",
                                             "Mai",       "Juni",    "Juli",     "August",
                                             "September", "Oktober", "November", "Dezember"};

// Gives an empty string outside 1 to 7 instead of reading past the table, because the sentence is
// also built for patterns that were not checked.
QString recurrenceWeekdayName(int weekday) {
  return recurrenceInRange(weekday, 1, 7) ? QString::fromUtf8(kRecurrenceWeekdayNames[weekday - 1])
                                          : QString();
}

QString recurrenceMonthName(int month) {
  return recurrenceInRange(month, 1, 12) ? QString::fromUtf8(kRecurrenceMonthNames[month - 1])
                                         : QString();
}

}  // namespace

RecurrencePattern recurrencePatternOf(const TBetreuung_Taetigkeit& a) {
  RecurrencePattern p;
  p.SERIENTYP = a.SERIENTYP;
  p.BEGINN = a.BEGINN;
  p.ENDE = a.ENDE;
  p.UHRZEIT_VON = a.UHRZEIT_VON;
  p.UHRZEIT_BIS = a.UHRZEIT_BIS;
  p.NACHT = a.NACHT;
  p.ST_T_TAGE = a.ST_T_TAGE;
  p.ST_W_WOCHE = a.ST_W_WOCHE;
  // The order must stay Monday first: recurrenceWeeklyDays uses the index as days after Monday,
  // and recurrenceText uses it for the short names.
  p.ST_W_TAGE = {a.ST_W_MONTAG,  a.ST_W_DIENSTAG, a.ST_W_MITTWOCH, a.ST_W_DONNERSTAG,
                 a.ST_W_FREITAG, a.ST_W_SAMSTAG,  a.ST_W_SONNTAG};
  p.ST_M_TAG = a.ST_M_TAG;
  p.ST_M_MONAT = a.ST_M_MONAT;
  p.ST_M_ART = a.ST_M_ART;
  p.ST_M_WTAG = a.ST_M_WTAG;
  p.ST_J_ART = a.ST_J_ART;
  p.ST_J_TAG = a.ST_J_TAG;
  p.ST_J_MONAT = a.ST_J_MONAT;
  p.ST_J_WTAG = a.ST_J_WTAG;
  return p;
}

std::optional<std::vector<QDate>> recurrenceDays(const RecurrencePattern& pattern,
                                                 const QDate& first, const QDate& last) {
  if (!isExpandableRecurrence(pattern)) return std::nullopt;
  std::vector<QDate> days;
  const QDate begin = careDayOrNull(pattern.BEGINN).isValid() ? pattern.BEGINN : kRecurrenceDayZero;
  // Handled before ENDE is read, so the end date has no influence on a one-time activity.
  if (pattern.SERIENTYP < 1 || pattern.SERIENTYP > 5) {
    if (begin >= first && begin <= last) days.push_back(begin);
    return days;
  }
  // The range never begins before BEGINN, so the distances the helpers count from it are not
  // negative.
  const QDate low = std::max(begin, first);
  const QDate end = careDayOrNull(pattern.ENDE);
  const QDate high = end.isValid() ? std::min(end, last) : last;
  // An empty list means the series has no day here; null is kept for patterns that cannot be
  // expanded.
  if (low > high) return days;
  switch (pattern.SERIENTYP) {
    case 1:
      recurrenceDailyDays(begin, pattern.ST_T_TAGE, low, high, days);
      break;
    case 2:
      recurrenceWeeklyDays(begin, pattern, low, high, days);
      break;
    case 3:
      if (pattern.ST_M_ART == 0 || pattern.ST_M_ART == 1)
        recurrenceMonthlyDays(begin, pattern, low, high, days);
      break;
    case 4:
      if (pattern.ST_J_ART == 0 || pattern.ST_J_ART == 1)
        recurrenceYearlyDays(begin, pattern, low, high, days);
      break;
    default:  // by agreement: no dated appointments
      break;
  }
  return days;
}

std::optional<std::vector<AppointmentTime>> recurrenceAppointments(const RecurrencePattern& pattern,
                                                                   const QDate& startDate,
                                                                   int days) {
  // Both ends count, so days = 0 covers one day and days = 6 a full week.
  const QDate last = startDate.addDays(days);
  // The day before the range: a night that passes midnight shows its morning part.
  const auto occurrences = recurrenceDays(pattern, startDate.addDays(-1), last);
  if (!occurrences) return std::nullopt;
  const bool night = pattern.NACHT == 1;
  const int from = night ? kRecurrenceNightStart : pattern.UHRZEIT_VON;
  const int to = night ? kRecurrenceNightEnd : pattern.UHRZEIT_BIS;
  std::vector<AppointmentTime> appointments;
  for (const QDate& day : *occurrences) {
    // Equal times do not pass this test either: 08:00 to 08:00 becomes 480 to 1440 and 0 to 480 on
    // the next day, a full 24 hours.
    if (to > from) {
      // The extra day before the range is there for its morning part alone; an appointment that
      // ends on that day is dropped.
      if (day >= startDate) appointments.push_back({day, from, to});
      continue;
    }
    if (day >= startDate) appointments.push_back({day, from, 1440});
    // An end at 00:00 has no morning part, and adding it would create an appointment of zero
    // length. A night duty gives 1080 to 1440 and then 0 to 480 on the following day.
    if (to > 0) appointments.push_back({day.addDays(1), 0, to});
  }
  return appointments;
}

QString recurrenceText(const RecurrencePattern& p, const QString& prefix) {
  QString text = prefix;
  switch (p.SERIENTYP) {
    case 1:
      text += p.ST_T_TAGE == 1 ? QStringLiteral(" täglich")
                               : QStringLiteral(" alle %1 Tage").arg(p.ST_T_TAGE);
      break;
    case 2: {
      bool firstDay = true;
      for (std::size_t day = 0; day < 7; ++day) {
        // Same test as in recurrenceWeeklyDays, so the sentence names exactly the weekdays that
        // give appointments.
        if (p.ST_W_TAGE[day] != 1) continue;
        text += (firstDay ? QStringLiteral(" ") : QStringLiteral("/")) +
                QString::fromLatin1(kRecurrenceWeekdayShort[day]);
        firstDay = false;
      }
      if (p.ST_W_WOCHE >= 2) text += QStringLiteral(" alle %1 Wochen").arg(p.ST_W_WOCHE);
      break;
    }
    case 3:
      if (p.ST_M_ART != 0)
        text += QStringLiteral(" am %1. ").arg(p.ST_M_TAG) + recurrenceWeekdayName(p.ST_M_WTAG) +
                QStringLiteral(" jedes %1. Monats").arg(p.ST_M_MONAT);
      else
        text += QStringLiteral(" jeden %1. Tag jedes %2. Monats").arg(p.ST_M_TAG).arg(p.ST_M_MONAT);
      break;
    case 4:
      if (p.ST_J_ART != 0) {
        text += QStringLiteral(" am %1. ").arg(p.ST_J_TAG) + recurrenceWeekdayName(p.ST_J_WTAG);
        if (recurrenceInRange(p.ST_J_MONAT, 1, 12))
          text += QStringLiteral(" im ") + recurrenceMonthName(p.ST_J_MONAT);
      } else {
        text += QStringLiteral(" jeden ");
        if (recurrenceInRange(p.ST_J_MONAT, 1, 12))
          text += QString::number(p.ST_J_TAG) + QStringLiteral(". ") +
                  recurrenceMonthName(p.ST_J_MONAT);
      }
      break;
    case 5:
      text += QStringLiteral(" laut Vereinbarung");
      break;
    default:
      text += QStringLiteral("(Einmalig)");
      break;
  }
  if (p.NACHT == 0)
    text += QStringLiteral(" von ") + MinutesToTimeText(p.UHRZEIT_VON, false) +
            QStringLiteral(" bis ") + MinutesToTimeText(p.UHRZEIT_BIS, false);
  return text;
}

}  // namespace qdl

void GetRecurrenceText(const TBetreuung_Taetigkeit& Activity, const QString& Prefix,
                       QString& Result) {
  // The sentence is complete before it is assigned, so Result is replaced, not extended, and may
  // be the same string as Prefix.
  Result = qdl::recurrenceText(qdl::recurrencePatternOf(Activity), Prefix);
}
