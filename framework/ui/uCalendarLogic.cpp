/*
 * Holds the calendar's rules without any drawing: which day lies in which cell, how keys move the
 * date, and where each area sits. Cells count from 1, row by row, and 0 means none; firstCell_ and
 * daysInMonth_ tie them to the shown month and must be refilled whenever the month or the start of
 * the week changes. User moves all end in MoveBy, which updates date, month and cell before it
 * calls DateChange. The layout part turns font measures into rectangles and points back into
 * areas.
 */
#include "framework/ui/uCalendarLogic.h"

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "framework/ui/uEnhEditParse.h"

#include <algorithm>
#include <cmath>

namespace {
QDate today() { return qdl::currentDateTime().date(); }
}  // namespace

TDayName::TDayName() {
  for (int day = 1; day <= 7; ++day)
    Set(day, qdl::formatSettings().Locale.dayName(day, QLocale::ShortFormat));
}

// The standalone form is the name as it stands without a day, which differs in some languages.
TMonthName::TMonthName() {
  for (int month = 1; month <= 12; ++month)
    Set(month, qdl::formatSettings().Locale.standaloneMonthName(month, QLocale::LongFormat));
}

namespace qdl {

int isoWeekNumber(const QDate& date) { return date.isValid() ? date.weekNumber() : 0; }

// Steps from the first of the month, which exists in every month, and then cuts the day to the
// month's length. 31 January plus 1 goes over 1 February to the 28th, or the 29th in a leap year.
QDate addMonthsClamped(const QDate& date, int months) {
  const QDate first = QDate(date.year(), date.month(), 1).addMonths(months);
  return QDate(first.year(), first.month(), std::min(date.day(), first.daysInMonth()));
}

QDate addYearsClamped(const QDate& date, int years) { return addMonthsClamped(date, 12 * years); }

CalendarLogic::CalendarLogic() {
  const QDate now = today();
  shownYear_ = now.year();
  shownMonth_ = now.month();
  fillDays();
}

// An invalid date clears the choice but leaves the shown month. DateChange is not called here.
void CalendarLogic::SetDate(const QDate& date) {
  if (date == date_) return;
  if (!date.isValid()) {
    date_ = QDate();
    currentCell_ = previousCell_ = hotCell_ = 0;
    return;
  }
  date_ = date;
  previousCell_ = hotCell_ = 0;
  // Must come before CellOfDate, which returns 0 for a date outside the shown month.
  refillOnMonthChange();
  currentCell_ = CellOfDate(date_);
}

void CalendarLogic::SetStartOfWeek(TDayOfWeek day) {
  // Days run from 1 for Monday to 7 for Sunday; other values are ignored.
  if (day < 1 || day > 7 || day == startOfWeek_) return;
  startOfWeek_ = day;
  fillDays();
  currentCell_ = CellOfDate(date_);
}

void CalendarLogic::SetValidDates(QList<QDate> dates) {
  // HandleKey steps to the neighbour in this list, so it has to be in date order.
  std::sort(dates.begin(), dates.end());
  validDates_ = std::move(dates);
}

void CalendarLogic::fillDays() {
  const QDate first = FirstShown();
  // Gives 1 to 7; adding 7 keeps the remainder from going negative. If the month begins on a
  // Wednesday (3), a week from Monday (1) gives cell 3 and one from Sunday (7) gives cell 4.
  firstCell_ = (first.dayOfWeek() - startOfWeek_ + 7) % 7 + 1;
  daysInMonth_ = first.daysInMonth();
}

// Does nothing within the same month. date_ is already the new date when BeforeNewMonth runs,
// while the cells still belong to the old month.
void CalendarLogic::refillOnMonthChange() {
  if (date_.year() == shownYear_ && date_.month() == shownMonth_) return;
  const QDate first(date_.year(), date_.month(), 1);
  const QDate last = first.addDays(first.daysInMonth() - 1);
  if (BeforeNewMonth) BeforeNewMonth(first, last);
  shownYear_ = date_.year();
  shownMonth_ = date_.month();
  fillDays();
  if (AfterNewMonth) AfterNewMonth(first, last);
}

QString CalendarLogic::CellText(int cell) const {
  const QDate date = DateOfCell(cell);
  return date.isValid() ? QString::number(date.day()) : QStringLiteral("  ");
}

QDate CalendarLogic::DateOfCell(int cell) const {
  // With firstCell_ at 3, cell 3 is day 1, and cell 2 would be day 0 and gives an invalid date.
  const int day = cell - firstCell_ + 1;
  if (day < 1 || day > daysInMonth_) return {};
  return QDate(shownYear_, shownMonth_, day);
}

int CalendarLogic::CellOfDate(const QDate& date) const {
  if (!date.isValid() || date.year() != shownYear_ || date.month() != shownMonth_) return 0;
  return firstCell_ + date.day() - 1;
}

// The first day of the shown month found in the row decides the number; a row without one gives 0.
int CalendarLogic::RowWeekNumber(int row) const {
  for (int cell = row * 7 + 1; cell <= row * 7 + 7; ++cell)
    if (const QDate date = DateOfCell(cell); date.isValid()) return isoWeekNumber(date);
  return 0;
}

TDayOfWeek CalendarLogic::DayOfColumn(int column) const {
  // With the week starting on Sunday (7), column 1 gives 6 + 1 = 7 and column 2 gives 0 + 1 = 1,
  // Monday.
  return (column + startOfWeek_ - 2) % 7 + 1;
}

bool CalendarLogic::IsWeekEnd(TDayOfWeek day) const {
  // Counts on from the first weekend day and wraps after Sunday: start 6 with 2 days gives 6 and
  // 7.
  for (int i = 0; i < WeekEndDays; ++i)
    if ((StartOfWeekEnd - 1 + i) % 7 + 1 == day) return true;
  return false;
}

DayColorKind CalendarLogic::DayColor(const QDate& date) const {
  if (OnlyMonth) return DayColorKind::Dates;
  if (validDates_.contains(date)) return DayColorKind::Valid;
  if (IsWeekEnd(date.dayOfWeek())) return DayColorKind::WeekEnd;
  return DayColorKind::Dates;
}

bool CalendarLogic::IsChoosable(const QDate& date) const {
  return CellOfDate(date) != 0 && (!OnlyValidDates || validDates_.contains(date));
}

// Without a date the move counts from today. Beyond the last storable date nothing changes. A
// month picker always lands on the first of the month.
void CalendarLogic::MoveBy(int days) {
  if (days == 0) return;
  QDate moved = (date_.isValid() ? date_ : today()).addDays(days);
  if (moved > lastStorableDate()) return;  // the date field could not take it
  previousCell_ = hotCell_ = currentCell_;
  if (OnlyMonth) moved = QDate(moved.year(), moved.month(), 1);
  date_ = moved;
  refillOnMonthChange();
  currentCell_ = CellOfDate(date_);
  // Called last, so that the receiver finds date, month and cell in agreement.
  if (DateChange) DateChange();
}

void CalendarLogic::MoveTo(const QDate& date) {
  if (!date.isValid()) return;
  // The distance starts from the same date that MoveBy adds it to, so the sum is exactly the
  // target.
  MoveBy(static_cast<int>((date_.isValid() ? date_ : today()).daysTo(date)));
}

// Enter and Escape change nothing and are only reported; the other keys move the date and clear
// the hot cell.
CalendarKeyResult CalendarLogic::HandleKey(CalendarKey key) {
  const QDate from = date_.isValid() ? date_ : today();
  switch (key) {
    case CalendarKey::Enter:
      return CalendarKeyResult::Enter;
    case CalendarKey::Escape:
      return CalendarKeyResult::Cancel;
    case CalendarKey::Space:
      MoveTo(today());
      break;
    case CalendarKey::Left:
    case CalendarKey::Right: {
      const int step = key == CalendarKey::Left ? -1 : 1;
      if (!OnlyValidDates) {
        MoveBy(step);
        break;
      }
      const qsizetype index = validDates_.indexOf(from);
      // At either end of the list, or when the date is not in it, the key has no effect. With 3
      // dates, index 2 and Right, 3 < 3 fails.
      if (index >= 0 && index + step >= 0 && index + step < validDates_.size())
        MoveTo(validDates_.at(index + step));
      break;
    }
    case CalendarKey::Up:
      MoveBy(-7);
      break;
    case CalendarKey::Down:
      MoveBy(7);
      break;
    case CalendarKey::PageUp:
      MoveTo(addMonthsClamped(from, -1));
      break;
    case CalendarKey::PageDown:
      MoveTo(addMonthsClamped(from, 1));
      break;
    case CalendarKey::Home:
      MoveTo(addYearsClamped(from, -1));
      break;
    case CalendarKey::End:
      MoveTo(addYearsClamped(from, 1));
      break;
  }
  hotCell_ = 0;
  return CalendarKeyResult::Moved;
}

void CalendarLogic::ChooseMonth(int month) {
  const QDate from = date_.isValid() ? date_ : today();
  // The year stays the same: from November to month 2 is a step of -9, to February of that year.
  MoveTo(addMonthsClamped(from, month - from.month()));
}

// With a character 6 wide and 15 high, the unit is 10, the row 20, the button 16 and the margin 3.
// The width is 12 + 210 = 222, or 252 with week numbers, and the height 160 + 6 = 166. The 21
// units are seven columns of three; the 8 rows are title, day names and six weeks.
CalendarMetrics calendarMetrics(int averageCharWidth, int charHeight, bool showNumWeek) {
  CalendarMetrics m;
  m.ColumnUnit = static_cast<int>(std::lround(averageCharWidth * 1.6));
  m.RowHeight = static_cast<int>(std::lround(charHeight * 4.0 / 3.0));
  m.ButtonSize = std::max(16, (3 * m.ColumnUnit) / 2);
  m.Margin = m.ButtonSize / 8 + 1;
  m.WeekColumn = showNumWeek ? 3 * m.ColumnUnit : 0;
  m.Width = 4 * m.Margin + 21 * m.ColumnUnit + m.WeekColumn;
  m.Height = 8 * m.RowHeight + 2 * m.Margin;
  return m;
}

// A hidden button gets an empty rectangle, which contains no point, so HitTest needs no check of
// its own.
QRect CalendarLayout::AreaRect(CalendarArea area) const {
  const int m = m_.Margin, bw = m_.ButtonSize, rh = m_.RowHeight, w = m_.Width, h = m_.Height;
  const QRect cancel(w - 2 * m - bw, h - bw - m - 1, bw, bw);
  switch (area) {
    case CalendarArea::PrevYear:
      return {2 * m, m, bw, bw};
    case CalendarArea::PrevMonth:
      return {2 * m + bw, m, bw, bw};
    case CalendarArea::NextMonth:
      return {w - 2 * m - 2 * bw, m, bw, bw};
    case CalendarArea::NextYear:
      return {w - 2 * m - bw, m, bw, bw};
    case CalendarArea::Title:
      return QRect(QPoint(2 * m + 2 * bw + 1, m), QPoint(w - 2 * m - 2 * bw - 2, rh - 1));
    case CalendarArea::DayNames:
      return {2 * m, m + rh, w - 4 * m, rh};
    case CalendarArea::Grid:
      return {2 * m + m_.WeekColumn, m + 2 * rh, 21 * m_.ColumnUnit, 6 * rh};
    case CalendarArea::Cancel:
      return showCancel_ ? cancel : QRect();
    case CalendarArea::Today: {
      if (!showToday_) return {};
      const int width = kTodayPictureWidth + 4;
      // Without a cancel button the today button moves into its place at the right edge; the 1 is
      // added because QRect's right is the last pixel inside.
      const int right = showCancel_ ? cancel.left() : cancel.right() + 1;
      return {right - width, cancel.top(), width, bw};
    }
    case CalendarArea::None:
      break;
  }
  return {};
}

QRect CalendarLayout::CellRect(int cell) const {
  const QRect grid = AreaRect(CalendarArea::Grid);
  // Cell 9 gives row 1 and column 1, the second of each.
  const int row = (cell - 1) / 7, column = (cell - 1) % 7;
  return {grid.left() + column * 3 * m_.ColumnUnit, grid.top() + row * m_.RowHeight,
          3 * m_.ColumnUnit, m_.RowHeight};
}

QRect CalendarLayout::WeekRect(int row) const {
  const QRect grid = AreaRect(CalendarArea::Grid);
  return {2 * m_.Margin, grid.top() + row * m_.RowHeight, m_.WeekColumn, m_.RowHeight};
}

// The buttons are tested before the grid because cancel and today lie over its last row. The cell
// is worked out as the reverse of CellRect and stays 0 outside the grid; the pointer may be null.
CalendarArea CalendarLayout::HitTest(const QPoint& point, int* cell) const {
  if (cell) *cell = 0;
  for (const auto area : {CalendarArea::Cancel, CalendarArea::Today, CalendarArea::PrevYear,
                          CalendarArea::PrevMonth, CalendarArea::NextMonth, CalendarArea::NextYear,
                          CalendarArea::Title, CalendarArea::DayNames}) {
    if (AreaRect(area).contains(point)) return area;
  }
  const QRect grid = AreaRect(CalendarArea::Grid);
  if (!grid.contains(point)) return CalendarArea::None;
  if (cell) {
    const int row = (point.y() - grid.top()) / m_.RowHeight;
    const int column = (point.x() - grid.left()) / (3 * m_.ColumnUnit);
    *cell = row * 7 + column + 1;
  }
  return CalendarArea::Grid;
}

}  // namespace qdl
