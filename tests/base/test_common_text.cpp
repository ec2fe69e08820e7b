/*
 * Checks the text, time, date and user name helpers, mostly with tables of inputs and expected
 * results. The time tests cover both directions, from text to minutes or hours and back.
 * MinutesToTimeText takes its separator from the process-wide format settings, so its test sets
 * them first and restores them at the end.
 */
#include "base/uCommon.h"
#include "base/uFormatSettings.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace test_common_text {

TEST(CommonText, PadsAndZeroPads) {
  EXPECT_EQ(PadLeft(QStringLiteral("7"), 3, QStringLiteral("0")), QStringLiteral("007"));
  // A text that is too long is cut at its end by both pad functions, so PadLeft also keeps the
  // first characters.
  EXPECT_EQ(PadLeft(QStringLiteral("12345"), 3, QStringLiteral("0")), QStringLiteral("123"));
  EXPECT_EQ(PadLeft(QStringLiteral("2024-7"), 12, QStringLiteral(" ")),
            QStringLiteral("      2024-7"));
  // PadRight strips the outer blanks before it fills up: " ab " becomes "ab" and then "ab*".
  EXPECT_EQ(PadRight(QStringLiteral(" ab "), 3, QStringLiteral("*")), QStringLiteral("ab*"));
  EXPECT_EQ(PadRight(QStringLiteral("abcdef"), 3, QStringLiteral("*")), QStringLiteral("abc"));
  EXPECT_EQ(FormatZeroPadded(7, 3), QStringLiteral("007"));
  // The width counts digits without the sign, and a longer number is not cut.
  EXPECT_EQ(FormatZeroPadded(-7, 3), QStringLiteral("-007"));
  EXPECT_EQ(FormatZeroPadded(1234, 2), QStringLiteral("1234"));
  EXPECT_EQ(IfThenInt(true, 1, 0), 1);
  EXPECT_EQ(IfThenInt(false, 1, 0), 0);
}

TEST(CommonText, MakeValidFileNameReplacesForbiddenCharacters) {
  EXPECT_EQ(MakeValidFileName(QStringLiteral("a/b:c"), false), QStringLiteral("a_b_c"));
  EXPECT_EQ(MakeValidFileName(QStringLiteral("x?\"<>|*\\y"), false), QStringLiteral("x_____*_y"));
  EXPECT_EQ(MakeValidFileName(QStringLiteral("Gruppe\\Unter/x"), true),
            QStringLiteral("Gruppe\\Unter_x"));
}

TEST(CommonTime, TimeTextToMinutes) {
  // The sign covers the minutes too: -1:30 is -(60 + 30). Text without a separator or without
  // hours gives 0, and only two minute digits count, so 10:301 is 600 + 30.
  const struct {
    const char* text;
    int minutes;
  } cases[] = {{"-1:30", -90},  {"2.05", 125}, {"130", 0}, {"1:5", 65},
               {"10:301", 630}, {":30", 0},    {"", 0},    {"25:00", 1500}};
  for (const auto& c : cases)
    EXPECT_EQ(TimeTextToMinutes(QString::fromUtf8(c.text)), c.minutes) << c.text;
  EXPECT_THROW(TimeTextToMinutes(QStringLiteral("a:30")), qdl::ConvertError);
  EXPECT_THROW(TimeTextToMinutes(QStringLiteral("1:x")), qdl::ConvertError);
}

TEST(CommonTime, MinutesToTimeTextAndHours) {
  const qdl::FormatSettings saved = qdl::formatSettings();
  qdl::setFormatSettings(qdl::germanFormatSettings());
  EXPECT_EQ(MinutesToTimeText(1440, true), QStringLiteral("24:00"));
  // With the flag, whole days are taken off, but exactly 1440 stays 24:00: 2881 - 2 * 1440 leaves
  // 1 minute.
  EXPECT_EQ(MinutesToTimeText(1441, true), QStringLiteral("00:01"));
  EXPECT_EQ(MinutesToTimeText(2881, true), QStringLiteral("00:01"));
  EXPECT_EQ(MinutesToTimeText(-75, false), QStringLiteral("-01:15"));
  EXPECT_EQ(MinutesToTimeText(6000, false), QStringLiteral("100:00"));
  // 80 / 60 is rounded to five decimals; the comparison is exact, so an unrounded result would
  // fail.
  EXPECT_EQ(TimeTextToHours(QStringLiteral("1:20")), 1.33333);
  // The hours alone read as 0, so the minus has to come from the text.
  EXPECT_EQ(TimeTextToHours(QStringLiteral("-0:30")), -0.5);
  EXPECT_EQ(TimeTextToHours(QStringLiteral("00:00")), 0.0);
  EXPECT_EQ(TimeTextToHours(QString()), 0.0);
  qdl::FormatSettings dotted = qdl::germanFormatSettings();
  dotted.TimeSeparator = u'.';
  qdl::setFormatSettings(dotted);
  EXPECT_EQ(MinutesToTimeText(75, false), QStringLiteral("01.15"));
  qdl::setFormatSettings(saved);
}

TEST(CommonDate, IsoWeekAndWeekday) {
  // Weeks follow ISO 8601, so days around New Year can belong to the other year's week: 2019-12-30
  // is a Monday in week 1 of 2020. Monday is 1 and Sunday 7.
  const struct {
    QDate date;
    int week;
    int weekday;
  } cases[] = {{QDate(2019, 12, 30), 1, 1},  {QDate(2021, 1, 1), 53, 5},
               {QDate(2020, 12, 31), 53, 4}, {QDate(2024, 6, 2), 22, 7},
               {QDate(2024, 6, 1), 22, 6},   {QDate(2023, 1, 1), 52, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(GetWeekNumber(c.date), c.week) << c.date.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(GetWeekdayNumber(c.date), c.weekday) << c.date.toString(Qt::ISODate).toStdString();
  }
}

TEST(CommonSystem, UserNameIsKnown) {
  EXPECT_FALSE(GetWindowsUserName().isEmpty());
  EXPECT_LE(GetWindowsUserName().size(), 255);
}

}  // namespace test_common_text
