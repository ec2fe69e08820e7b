// The month calendar without a window: cells, moves, keys, week numbers and layout.

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "framework/ui/uCalendarLogic.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace test_calendar_logic {

// Drives the calendar model directly: each test sets up a calendar or calls a helper, then
// compares dates, cells, callbacks or pixels with fixed expected values. The fixture sets the
// German format settings and holds today at 31 January 2024 through free functions, not on the
// calendar, and resets the clock after each test. Tests that record callbacks attach them after
// the first SetDate, so only the move under test is counted. The last test passes font measures
// through calendarMetrics into a CalendarLayout, and then asks that layout for rectangles and hit
// tests.
class CalendarLogic : public ::testing::Test {
 protected:
  void SetUp() override {
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return QDateTime(QDate(2024, 1, 31), QTime(10, 0)); });
  }
  void TearDown() override { qdl::setClock({}); }
};

// A month or year step keeps the day and shortens it only where the target month lacks it: 31
// January plus a month gives 29 February 2024, and 29 February plus a year gives 28 February 2025.
// Home and End step by a year, and Space goes to today wherever the calendar stood.
TEST_F(CalendarLogic, KeysMoveByDayWeekMonthAndYear) {
  struct KeyCase {
    QDate from;
    qdl::CalendarKey key;
    QDate to;
  };
  const KeyCase cases[] = {
      {QDate(2024, 1, 31), qdl::CalendarKey::PageDown, QDate(2024, 2, 29)},
      {QDate(2024, 3, 31), qdl::CalendarKey::PageUp, QDate(2024, 2, 29)},
      {QDate(2024, 12, 15), qdl::CalendarKey::PageDown, QDate(2025, 1, 15)},
      {QDate(2024, 1, 15), qdl::CalendarKey::End, QDate(2025, 1, 15)},
      {QDate(2024, 3, 15), qdl::CalendarKey::Home, QDate(2023, 3, 15)},
      {QDate(2024, 2, 29), qdl::CalendarKey::Home, QDate(2023, 2, 28)},
      {QDate(2024, 2, 29), qdl::CalendarKey::End, QDate(2025, 2, 28)},
      {QDate(2024, 3, 1), qdl::CalendarKey::Left, QDate(2024, 2, 29)},
      {QDate(2024, 12, 31), qdl::CalendarKey::Right, QDate(2025, 1, 1)},
      {QDate(2024, 1, 3), qdl::CalendarKey::Up, QDate(2023, 12, 27)},
      {QDate(2024, 1, 30), qdl::CalendarKey::Down, QDate(2024, 2, 6)},
      {QDate(2020, 6, 6), qdl::CalendarKey::Space, QDate(2024, 1, 31)},
  };
  for (const auto& c : cases) {
    qdl::CalendarLogic calendar;
    calendar.SetDate(c.from);
    int changes = 0;
    calendar.DateChange = [&] { ++changes; };
    EXPECT_EQ(calendar.HandleKey(c.key), qdl::CalendarKeyResult::Moved);
    EXPECT_EQ(calendar.Date(), c.to) << "from " << c.from.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(changes, 1);
    // The current cell must lead back to the new date. This would fail if the date entered another
    // month while the cells still held the old one.
    EXPECT_EQ(calendar.DateOfCell(calendar.CurrentCell()), c.to);
  }
}

// A step past 31.12.9999 is dropped whole and not cut to the last day: 28 December plus a week
// would be 4 January 10000, so the date stays at 28 December.
TEST_F(CalendarLogic, NoKeyMovesBeyondTheLastStorableDate) {
  struct KeyCase {
    QDate from;
    qdl::CalendarKey key;
    QDate to;
  };
  const KeyCase cases[] = {
      {QDate(9999, 12, 30), qdl::CalendarKey::Right, QDate(9999, 12, 31)},
      {QDate(9999, 12, 31), qdl::CalendarKey::Right, QDate(9999, 12, 31)},
      {QDate(9999, 12, 28), qdl::CalendarKey::Down, QDate(9999, 12, 28)},
      {QDate(9999, 12, 15), qdl::CalendarKey::PageDown, QDate(9999, 12, 15)},
      {QDate(9999, 6, 15), qdl::CalendarKey::End, QDate(9999, 6, 15)},
      {QDate(9999, 12, 31), qdl::CalendarKey::Left, QDate(9999, 12, 30)},
  };
  for (const auto& c : cases) {
    qdl::CalendarLogic calendar;
    calendar.SetDate(c.from);
    int changes = 0;
    calendar.DateChange = [&] { ++changes; };
    calendar.HandleKey(c.key);
    const std::string from = c.from.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(calendar.Date(), c.to) << "from " << from;
    // A refused step must also be silent: DateChange may run only when the date really differs.
    EXPECT_EQ(changes, c.to == c.from ? 0 : 1) << "from " << from;
    EXPECT_EQ(calendar.DateOfCell(calendar.CurrentCell()), c.to) << "from " << from;
  }
}

// Both keys are left to the caller, who learns from the return value alone whether to accept or to
// cancel.
TEST_F(CalendarLogic, EnterAndEscapeAreReportedWithoutMoving) {
  qdl::CalendarLogic calendar;
  calendar.SetDate(QDate(2024, 6, 1));
  EXPECT_EQ(calendar.HandleKey(qdl::CalendarKey::Enter), qdl::CalendarKeyResult::Enter);
  EXPECT_EQ(calendar.HandleKey(qdl::CalendarKey::Escape), qdl::CalendarKeyResult::Cancel);
  EXPECT_EQ(calendar.Date(), QDate(2024, 6, 1));
}

TEST_F(CalendarLogic, CellsOfJuneWithMondayOrSundayFirst) {
  qdl::CalendarLogic calendar;
  calendar.SetDate(QDate(2024, 6, 12));
  // 1 June 2024 is a Saturday, so with Monday first it falls in column 6 of the first row. Cells
  // count from 1, which puts the 30th 29 cells further, in cell 35.
  EXPECT_EQ(calendar.CellOfDate(QDate(2024, 6, 1)), 6);
  EXPECT_EQ(calendar.CellOfDate(QDate(2024, 6, 30)), 35);
  // Cells before the first and after the last day hold two spaces, not an empty text.
  EXPECT_EQ(calendar.CellText(5), QStringLiteral("  "));
  EXPECT_EQ(calendar.CellText(6), QStringLiteral("1"));
  EXPECT_EQ(calendar.CellText(36), QStringLiteral("  "));
  // Rows count from 0. Row 0 runs from 27 May to 2 June, ISO week 22, and row 4 from 24 to 30
  // June, week 26. Row 5 holds no day of June and gives 0.
  EXPECT_EQ(calendar.RowWeekNumber(0), 22);
  EXPECT_EQ(calendar.RowWeekNumber(4), 26);
  EXPECT_EQ(calendar.RowWeekNumber(5), 0);
  EXPECT_EQ(calendar.DayOfColumn(1), 1);

  // With Sunday first, Saturday moves to column 7. The cells must be refilled at once and the
  // current cell must move along, or it would point to a day beside 12 June.
  calendar.SetStartOfWeek(7);
  EXPECT_EQ(calendar.CellOfDate(QDate(2024, 6, 1)), 7);
  EXPECT_EQ(calendar.DayOfColumn(1), 7);
  EXPECT_EQ(calendar.DayOfColumn(2), 1);
  EXPECT_EQ(calendar.DateOfCell(calendar.CurrentCell()), QDate(2024, 6, 12));
}

TEST_F(CalendarLogic, IsoWeekNumbers) {
  // An ISO week belongs to the year of its Thursday. 31 December 2024 is a Tuesday whose Thursday
  // is 2 January 2025, hence week 1; 1 January 2021 is a Friday after Thursday 31 December 2020,
  // hence week 53.
  EXPECT_EQ(qdl::isoWeekNumber(QDate(2024, 12, 31)), 1);
  EXPECT_EQ(qdl::isoWeekNumber(QDate(2021, 1, 1)), 53);
  EXPECT_EQ(qdl::isoWeekNumber(QDate(2024, 6, 3)), 23);
  EXPECT_EQ(qdl::isoWeekNumber(QDate()), 0);
}

TEST_F(CalendarLogic, MonthChangeIsAnnouncedAroundTheRefill) {
  qdl::CalendarLogic calendar;
  calendar.SetDate(QDate(2024, 1, 31));
  std::vector<std::pair<QDate, QDate>> before, after;
  // The arguments already name the coming month while the cells still show January, so 1 February
  // has no cell yet and CellOfDate gives 0.
  calendar.BeforeNewMonth = [&](const QDate& f, const QDate& l) {
    before.emplace_back(f, l);
    EXPECT_EQ(calendar.CellOfDate(QDate(2024, 2, 1)), 0) << "still the old month";
  };
  calendar.AfterNewMonth = [&](const QDate& f, const QDate& l) { after.emplace_back(f, l); };
  calendar.HandleKey(qdl::CalendarKey::Left);  // same month: no refill
  EXPECT_TRUE(before.empty());
  calendar.HandleKey(qdl::CalendarKey::PageDown);
  // This has to stop the test on failure, because front() below needs an entry.
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(before, after);
  EXPECT_EQ(after.front(), std::make_pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
}

TEST_F(CalendarLogic, NoDateHasNoCurrentCellAndMovesFromToday) {
  qdl::CalendarLogic calendar;
  calendar.SetDate(QDate(2024, 1, 10));
  // Clearing a date set before shows where the move starts: from today it reaches 1 February, from
  // the earlier 10 January it would reach the 11th.
  calendar.SetDate(QDate());
  EXPECT_EQ(calendar.CurrentCell(), 0);
  calendar.HandleKey(qdl::CalendarKey::Right);
  EXPECT_EQ(calendar.Date(), QDate(2024, 2, 1));
}

TEST_F(CalendarLogic, ValidDatesLimitLeftRightAndChoice) {
  qdl::CalendarLogic calendar;
  calendar.OnlyValidDates = true;
  // The dates are given out of order on purpose. The next date after 20 January must be 2
  // February; in the order given it would be 5 January.
  calendar.SetValidDates({QDate(2024, 1, 20), QDate(2024, 1, 5), QDate(2024, 2, 2)});
  calendar.SetDate(QDate(2024, 1, 10));
  calendar.HandleKey(qdl::CalendarKey::Right);
  EXPECT_EQ(calendar.Date(), QDate(2024, 1, 10)) << "a date not listed does not move";
  calendar.SetDate(QDate(2024, 1, 20));
  calendar.HandleKey(qdl::CalendarKey::Right);
  EXPECT_EQ(calendar.Date(), QDate(2024, 2, 2));
  calendar.HandleKey(qdl::CalendarKey::Right);
  EXPECT_EQ(calendar.Date(), QDate(2024, 2, 2)) << "no neighbour";
  calendar.HandleKey(qdl::CalendarKey::Left);
  EXPECT_EQ(calendar.Date(), QDate(2024, 1, 20));
  EXPECT_TRUE(calendar.IsChoosable(QDate(2024, 1, 5)));
  EXPECT_FALSE(calendar.IsChoosable(QDate(2024, 1, 6)));
  EXPECT_FALSE(calendar.IsChoosable(QDate(2024, 2, 2))) << "not in the shown month";
  EXPECT_EQ(calendar.DayColor(QDate(2024, 1, 5)), qdl::DayColorKind::Valid);
}

TEST_F(CalendarLogic, WeekendDaysWrapFromSundayToMonday) {
  qdl::CalendarLogic calendar;
  EXPECT_EQ(calendar.DayColor(QDate(2024, 6, 1)), qdl::DayColorKind::WeekEnd);  // Saturday
  EXPECT_EQ(calendar.DayColor(QDate(2024, 6, 3)), qdl::DayColorKind::Dates);    // Monday
  // The weekend is the start day and the day after it, so a start of 7 has to wrap to 1 instead of
  // reaching 8.
  calendar.StartOfWeekEnd = 7;
  EXPECT_TRUE(calendar.IsWeekEnd(7));
  EXPECT_TRUE(calendar.IsWeekEnd(1));
  EXPECT_FALSE(calendar.IsWeekEnd(6));
  // 2 June is a Sunday and so part of this weekend; its plain colour can only come from OnlyMonth.
  calendar.OnlyMonth = true;
  EXPECT_EQ(calendar.DayColor(QDate(2024, 6, 2)), qdl::DayColorKind::Dates);
}

TEST_F(CalendarLogic, OnlyMonthMovesToTheFirst) {
  qdl::CalendarLogic calendar;
  calendar.OnlyMonth = true;
  calendar.SetDate(QDate(2024, 1, 15));
  // An ordinary month step would reach 15 February; with OnlyMonth the day is dropped for the
  // first.
  calendar.HandleKey(qdl::CalendarKey::PageDown);
  EXPECT_EQ(calendar.Date(), QDate(2024, 2, 1));
}

TEST_F(CalendarLogic, MonthMenuKeepsTheDayWithinTheMonth) {
  qdl::CalendarLogic calendar;
  calendar.SetDate(QDate(2024, 3, 31));
  calendar.ChooseMonth(4);
  EXPECT_EQ(calendar.Date(), QDate(2024, 4, 30));
  // The day already shortened to 30 is the new start. The earlier 31 is not remembered, although
  // January would have room for it.
  calendar.ChooseMonth(1);
  EXPECT_EQ(calendar.Date(), QDate(2024, 1, 30));
}

TEST_F(CalendarLogic, GermanNamesAreCut) {
  EXPECT_EQ(TDayName().Of(1), QStringLiteral("Mo"));
  EXPECT_EQ(TDayName().Of(7), QStringLiteral("So"));
  EXPECT_EQ(TMonthName().Of(3), QStringLiteral("März"));
  TMonthName names;
  // The text has 25 characters and comes back with 15.
  names.Set(1, QStringLiteral("Januar und noch mehr Text"));
  EXPECT_EQ(names.Of(1).length(), 15);
}

TEST_F(CalendarLogic, LayoutOfThePopUpFont) {
  const qdl::CalendarMetrics metrics = qdl::calendarMetrics(5, 13, true);
  EXPECT_EQ(metrics.ColumnUnit, 8);
  EXPECT_EQ(metrics.RowHeight, 17);
  EXPECT_EQ(metrics.ButtonSize, 16);
  EXPECT_EQ(metrics.Margin, 3);
  // Eight columns of 24 pixels, the week column included, and 6 pixels at each side make 204.
  // Without week numbers one column goes, which leaves 180.
  EXPECT_EQ(metrics.Width, 204);
  EXPECT_EQ(metrics.Height, 142);
  EXPECT_EQ(qdl::calendarMetrics(5, 13, false).Width, 180);

  const qdl::CalendarLayout layout(metrics, true, true);
  EXPECT_EQ(layout.AreaRect(qdl::CalendarArea::PrevYear), QRect(6, 3, 16, 16));
  EXPECT_EQ(layout.AreaRect(qdl::CalendarArea::NextYear), QRect(182, 3, 16, 16));
  // Cell 1 starts after the side space and the week column, 6 + 24 = 30, and below two rows of 17
  // and the margin, 3 + 34 = 37. Cell 9 lies one column and one row further, at 54 and 54.
  EXPECT_EQ(layout.CellRect(1), QRect(30, 37, 24, 17));
  EXPECT_EQ(layout.CellRect(9), QRect(54, 54, 24, 17));
  // Both buttons lie over the sixth cell row, which starts at 37 + 5 * 17 = 122.
  EXPECT_EQ(layout.AreaRect(qdl::CalendarArea::Cancel), QRect(182, 122, 16, 16));
  EXPECT_EQ(layout.AreaRect(qdl::CalendarArea::Today), QRect(156, 122, 26, 16));

  // The start value is no cell number, so the 9 can only come from HitTest: (60 - 30) / 24 and (60
  // - 37) / 17 both give 1, the second column of the second row.
  int cell = -1;
  EXPECT_EQ(layout.HitTest(QPoint(60, 60), &cell), qdl::CalendarArea::Grid);
  EXPECT_EQ(cell, 9);
  EXPECT_EQ(layout.HitTest(QPoint(10, 10)), qdl::CalendarArea::PrevYear);
  EXPECT_EQ(layout.HitTest(QPoint(30, 10)), qdl::CalendarArea::PrevMonth);
  EXPECT_EQ(layout.HitTest(QPoint(170, 10)), qdl::CalendarArea::NextMonth);
  EXPECT_EQ(layout.HitTest(QPoint(100, 8)), qdl::CalendarArea::Title);
  EXPECT_EQ(layout.HitTest(QPoint(190, 130)), qdl::CalendarArea::Cancel);
  EXPECT_EQ(layout.HitTest(QPoint(160, 130)), qdl::CalendarArea::Today);
  EXPECT_EQ(layout.HitTest(QPoint(10, 60)), qdl::CalendarArea::None) << "week column";
  // Without the two buttons the same point belongs to the grid again.
  EXPECT_EQ(qdl::CalendarLayout(metrics, false, false).HitTest(QPoint(190, 130), &cell),
            qdl::CalendarArea::Grid);
}

}  // namespace test_calendar_logic
