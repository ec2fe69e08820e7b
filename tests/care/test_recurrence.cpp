// Recurrence of planned care activities without a database: the days a pattern falls on within
// a range, the appointments split at midnight, and the sentence that describes a pattern.

#include "care/Recurrence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_recurrence {

using qdl::RecurrencePattern;

// Builders fill a RecurrencePattern for one kind of series, and table-driven tests hand these
// patterns to recurrenceDays, recurrenceAppointments and recurrenceText. Dates enter as ISO text
// through this helper, and results are flattened to one joined string, so a failed row prints both
// whole lists side by side. SERIENTYP tells the kinds apart, and the builder for a repeating kind
// also sets that kind's own group of fields; timed then adds the times of day to a finished
// pattern. The tests share no state, so rows can be added or reordered freely.
QDate day(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Without `end` the series stays open: ENDE becomes a null QDate. A given end is itself still a
// possible day, as the row ending on 2024-01-03 shows.
RecurrencePattern daily(const char* begin, int every, const char* end = nullptr) {
  RecurrencePattern p;
  p.SERIENTYP = 1;
  p.BEGINN = day(begin);
  p.ENDE = end ? day(end) : QDate();
  p.ST_T_TAGE = every;
  return p;
}

// `days` holds one flag per weekday starting with Monday at index 0, so {1, 0, 0, 1, 0, 0, 0} is
// Monday and Thursday. The monthly and yearly builders number weekdays from 1 instead.
RecurrencePattern weekly(const char* begin, int every, std::array<int, 7> days) {
  RecurrencePattern p;
  p.SERIENTYP = 2;
  p.BEGINN = day(begin);
  p.ST_W_WOCHE = every;
  p.ST_W_TAGE = days;
  return p;
}

// Kind 0: day `dayOrOrdinal` of the month; kind 1: the ordinal-th `weekday`.
RecurrencePattern monthly(const char* begin, int every, int kind, int dayOrOrdinal,
                          int weekday = 0) {
  // ST_M_TAG has two meanings, chosen by ST_M_ART. As a day it is cut to the month's length, so 31
  // gives 29 February in 2024; as an ordinal, 5 means the last such weekday even where the month
  // has only four, as with Friday 2024-01-26. `weekday` runs from 1 for Monday to 7 for Sunday,
  // and its default 0 serves kind 0, which needs no weekday.
  RecurrencePattern p;
  p.SERIENTYP = 3;
  p.BEGINN = day(begin);
  p.ST_M_MONAT = every;
  p.ST_M_ART = kind;
  p.ST_M_TAG = dayOrOrdinal;
  p.ST_M_WTAG = weekday;
  return p;
}

// `kind`, `dayOrOrdinal` and `weekday` work as in monthly, but there is no interval: the series
// recurs every year. A day beyond the month's end is cut here too, so 29 February falls on the
// 28th in 2023.
RecurrencePattern yearly(const char* begin, int kind, int dayOrOrdinal, int month,
                         int weekday = 0) {
  RecurrencePattern p;
  p.SERIENTYP = 4;
  p.BEGINN = day(begin);
  p.ST_J_ART = kind;
  p.ST_J_TAG = dayOrOrdinal;
  p.ST_J_MONAT = month;
  p.ST_J_WTAG = weekday;
  return p;
}

// The activity falls on `begin` alone; a later `end` adds no further days.
RecurrencePattern once(const char* begin, const char* end = nullptr) {
  RecurrencePattern p;
  p.SERIENTYP = 0;
  p.BEGINN = day(begin);
  p.ENDE = end ? day(end) : QDate();
  return p;
}

// `first` and `last` both belong to the range. An empty `expected` means a valid pattern with no
// days in it, which is a different result from "refused".
struct DaysCase {
  const char* name;
  RecurrencePattern pattern;
  const char* first;
  const char* last;
  const char* expected;  // ISO days joined by ","; "refused" when the pattern cannot be expanded
};

// Intervals count from BEGINN, not from the range or the calendar: every 3 days from 1 January
// gives 1, 4, 7, 10, so a range from the 5th to the 12th holds the 7th and 10th. Likewise the
// fortnightly row goes from ISO week 53 to week 2, which a test for odd or even week numbers would
// get wrong. Days before BEGINN drop out even when their weekday or month matches.
TEST(CareRecurrence, PatternsFallOnTheirDaysWithinTheRange) {
  const DaysCase cases[] = {
      {"daily every 3 days from before the range", daily("2024-01-01", 3), "2024-01-05",
       "2024-01-12", "2024-01-07,2024-01-10"},
      {"daily up to and including the last day", daily("2024-02-27", 1), "2024-02-01", "2024-02-29",
       "2024-02-27,2024-02-28,2024-02-29"},
      {"daily beginning and ending on one day", daily("2024-02-10", 1, "2024-02-10"), "2024-02-01",
       "2024-02-29", "2024-02-10"},
      {"daily stops at its end", daily("2024-01-01", 1, "2024-01-03"), "2024-01-02", "2024-01-10",
       "2024-01-02,2024-01-03"},
      {"weekly begun ten years ago walks from near the range", daily("2014-01-06", 7), "2024-06-01",
       "2024-06-10", "2024-06-03,2024-06-10"},
      {"weekly Monday and Thursday begun on a Wednesday",
       weekly("2024-01-03", 1, {1, 0, 0, 1, 0, 0, 0}), "2024-01-01", "2024-01-14",
       "2024-01-04,2024-01-08,2024-01-11"},
      {"fortnightly keeps its phase across a 53-week year",
       weekly("2020-12-14", 2, {1, 0, 0, 0, 0, 0, 0}), "2020-12-20", "2021-01-31",
       "2020-12-28,2021-01-11,2021-01-25"},
      {"weekly without a weekday", weekly("2024-01-01", 1, {}), "2024-01-01", "2024-01-31", ""},
      {"monthly on the 5th begun on the 20th", monthly("2024-01-20", 1, 0, 5), "2024-01-01",
       "2024-03-31", "2024-02-05,2024-03-05"},
      {"monthly on the 31st falls on the last day", monthly("2024-01-01", 1, 0, 31), "2024-01-01",
       "2024-04-30", "2024-01-31,2024-02-29,2024-03-31,2024-04-30"},
      {"monthly second Monday", monthly("2024-01-01", 1, 1, 2, 1), "2024-01-01", "2024-03-31",
       "2024-01-08,2024-02-12,2024-03-11"},
      {"every second month the last Friday", monthly("2024-01-01", 2, 1, 5, 5), "2024-01-01",
       "2024-06-30", "2024-01-26,2024-03-29,2024-05-31"},
      {"every 13 months carries a whole year", monthly("2024-01-15", 13, 0, 15), "2024-01-01",
       "2026-12-31", "2024-01-15,2025-02-15,2026-03-15"},
      {"yearly 29 February", yearly("2023-01-01", 0, 29, 2), "2023-01-01", "2025-12-31",
       "2023-02-28,2024-02-29,2025-02-28"},
      {"yearly last Sunday of October", yearly("2023-01-01", 1, 5, 10, 7), "2023-01-01",
       "2024-12-31", "2023-10-29,2024-10-27"},
      {"yearly not before its beginning", yearly("2023-06-01", 0, 24, 5), "2023-01-01",
       "2024-12-31", "2024-05-24"},
      {"once without end", once("2024-03-10"), "2024-03-01", "2024-03-31", "2024-03-10"},
      {"once with an end after the range", once("2024-03-10", "2024-12-31"), "2024-03-01",
       "2024-03-31", "2024-03-10"},
      {"once outside the range", once("2024-04-01"), "2024-03-01", "2024-03-31", ""},
      {"by agreement",
       [] {
         // Starts from a daily pattern that would fill all of January, so the empty result can
         // come only from the changed SERIENTYP.
         RecurrencePattern p = daily("2024-01-01", 1);
         p.SERIENTYP = 5;
         return p;
       }(),
       "2024-01-01", "2024-01-31", ""},
      {"daily every 0 days", daily("2024-01-01", 0), "2024-01-01", "2024-01-31", "refused"},
      {"weekly every -1 weeks", weekly("2024-01-01", -1, {1, 0, 0, 0, 0, 0, 0}), "2024-01-01",
       "2024-01-31", "refused"},
      {"monthly every 0 months", monthly("2024-01-01", 0, 0, 5), "2024-01-01", "2024-01-31",
       "refused"},
      {"monthly day 32", monthly("2024-01-01", 1, 0, 32), "2024-01-01", "2024-01-31", "refused"},
      {"monthly sixth Monday", monthly("2024-01-01", 1, 1, 6, 1), "2024-01-01", "2024-01-31",
       "refused"},
      {"monthly weekday 8", monthly("2024-01-01", 1, 1, 1, 8), "2024-01-01", "2024-01-31",
       "refused"},
      {"yearly month 13", yearly("2024-01-01", 0, 1, 13), "2024-01-01", "2024-12-31", "refused"},
      {"yearly day 0", yearly("2024-01-01", 0, 0, 3), "2024-01-01", "2024-12-31", "refused"},
  };
  for (const DaysCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto days = qdl::recurrenceDays(c.pattern, day(c.first), day(c.last));
    QStringList found;
    // An empty optional leaves `found` empty as well, so the comparison below must ask `days`
    // again to tell "refused" from no days.
    if (days)
      for (const QDate& d : *days) found << d.toString(Qt::ISODate);
    EXPECT_EQ(days ? found.join(',') : QStringLiteral("refused"), QString::fromLatin1(c.expected));
  }
}

// Times are minutes since midnight, so 1320 is 22:00; the end of a day is written 1440, not 0.
struct TimesCase {
  const char* name;
  RecurrencePattern pattern;
  const char* start;
  int days;
  const char* expected;  // "day from-to" joined by ","
};

// Takes the pattern by value, so the caller's copy stays unchanged. With `night` set the rows pass
// 0 for both times and still expect 18:00 to 08:00, that is 1080-1440 and 0-480 on the next day.
RecurrencePattern timed(RecurrencePattern p, int from, int to, int night = 0) {
  p.UHRZEIT_VON = from;
  p.UHRZEIT_BIS = to;
  p.NACHT = night;
  return p;
}

// An end at or before the start runs into the next day, so 480 to 480 lasts 24 hours, while an end
// at 0 gives one piece up to 1440 and no empty second one. Of a night begun on the eve of the
// range only the morning piece appears.
TEST(CareRecurrence, AppointmentsPassingMidnightAreSplit) {
  const TimesCase cases[] = {
      {"night duty", timed(once("2024-03-05"), 0, 0, 1), "2024-03-01", 10,
       "2024-03-05 1080-1440,2024-03-06 0-480"},
      {"22:00 to 02:00 on the range's last day", timed(once("2024-03-11"), 1320, 120), "2024-03-01",
       10, "2024-03-11 1320-1440,2024-03-12 0-120"},
      {"08:00 to 08:00", timed(once("2024-03-05"), 480, 480), "2024-03-01", 10,
       "2024-03-05 480-1440,2024-03-06 0-480"},
      {"ending at 00:00", timed(once("2024-03-05"), 1200, 0), "2024-03-01", 10,
       "2024-03-05 1200-1440"},
      {"the night before the range shows its morning", timed(daily("2024-02-01", 1), 0, 0, 1),
       "2024-03-01", 1,
       "2024-03-01 0-480,2024-03-01 1080-1440,2024-03-02 0-480,"
       "2024-03-02 1080-1440,2024-03-03 0-480"},
      {"day after the range", timed(daily("2024-03-01", 1), 600, 660), "2024-03-01", 2,
       "2024-03-01 600-660,2024-03-02 600-660,2024-03-03 600-660"},
  };
  for (const TimesCase& c : cases) {
    SCOPED_TRACE(c.name);
    // `days` reaches one date further than a plain count: from 2024-03-01 with 2, occurrences on
    // 1, 2 and 3 March are expected. A morning piece may lie one day later still.
    const auto times = qdl::recurrenceAppointments(c.pattern, day(c.start), c.days);
    // Must be fatal, since the loop below dereferences the optional.
    ASSERT_TRUE(times.has_value());
    QStringList found;
    for (const qdl::AppointmentTime& t : *times)
      found << QStringLiteral("%1 %2-%3")
                   .arg(t.Datum.toString(Qt::ISODate))
                   .arg(t.VonZeit)
                   .arg(t.BisZeit);
    EXPECT_EQ(found.join(','), QString::fromLatin1(c.expected));
  }
}

// An interval of 1 is left out for weeks but spelled out for months ("jedes 1. Monats"), and night
// duty shows no times. The ordinal 5 is printed as "5.", although the day calculation takes it as
// the last.
TEST(CareRecurrence, TextDescribesThePattern) {
  RecurrencePattern fortnightly = timed(weekly("2024-01-01", 2, {1, 0, 1, 0, 1, 0, 0}), 480, 570);
  RecurrencePattern mondayThursday =
      timed(weekly("2024-01-01", 1, {1, 0, 0, 1, 0, 0, 0}), 480, 540);
  RecurrencePattern secondMonday = timed(monthly("2024-01-01", 1, 1, 2, 1), 840, 900);
  RecurrencePattern christmasNight = timed(yearly("2024-01-01", 0, 24, 12), 0, 0, 1);
  RecurrencePattern single = timed(once("2024-01-01"), 600, 660);
  RecurrencePattern unknownKind = single;
  // A kind outside the known ones is described like a single activity.
  unknownKind.SERIENTYP = 7;
  // The end 1440 must read 24:00, whereas the start 0 in the next pattern reads 00:00.
  RecurrencePattern everyThird = timed(daily("2024-01-01", 3), 60, 1440);
  RecurrencePattern fifthOfEvery2 = timed(monthly("2024-01-01", 2, 0, 5), 0, 30);
  RecurrencePattern lastFridayOfMarch = timed(yearly("2024-01-01", 1, 5, 3, 5), 0, 0, 1);
  const std::pair<RecurrencePattern, const char*> cases[] = {
      {fortnightly, "Pflege Mo/Mi/Fr alle 2 Wochen von 08:00 bis 09:30"},
      {mondayThursday, "Pflege Mo/Do von 08:00 bis 09:00"},
      {secondMonday, "Pflege am 2. Montag jedes 1. Monats von 14:00 bis 15:00"},
      {christmasNight, "Pflege jeden 24. Dezember"},
      {single, "Pflege(Einmalig) von 10:00 bis 11:00"},
      {unknownKind, "Pflege(Einmalig) von 10:00 bis 11:00"},
      {everyThird, "Pflege alle 3 Tage von 01:00 bis 24:00"},
      {fifthOfEvery2, "Pflege jeden 5. Tag jedes 2. Monats von 00:00 bis 00:30"},
      {lastFridayOfMarch, "Pflege am 5. Freitag im März"},
  };
  // The expected text is decoded as UTF-8 because of the umlaut in "März"; the other tables hold
  // plain ASCII, for which Latin-1 is enough.
  for (const auto& [pattern, expected] : cases)
    EXPECT_EQ(qdl::recurrenceText(pattern, QStringLiteral("Pflege")), QString::fromUtf8(expected));
}

}  // namespace test_recurrence
