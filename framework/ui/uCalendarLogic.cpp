#include "framework/ui/uCalendarLogic.h"

#include <algorithm>
#include <cmath>

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "framework/ui/uEnhEditParse.h"

namespace {
QDate today() { return CurrentDateTime().date(); }
}  // namespace

int IsoWeekNumber(const QDate& date) { return date.isValid() ? date.weekNumber() : 0; }

QDate AddMonthsClamped(const QDate& date, int months) {
  const QDate first = QDate(date.year(), date.month(), 1).addMonths(months);
  return QDate(first.year(), first.month(), std::min(date.day(), first.daysInMonth()));
}

QDate AddYearsClamped(const QDate& date, int years) { return AddMonthsClamped(date, 12 * years); }

TDayName::TDayName() {
  for (int day = 1; day <= 7; ++day)
    Set(day, FormatSettings().Locale.dayName(day, QLocale::ShortFormat));
}

TMonthName::TMonthName() {
  for (int month = 1; month <= 12; ++month)
    Set(month, FormatSettings().Locale.standaloneMonthName(month, QLocale::LongFormat));
}

TCalendarLogic::TCalendarLogic() {
  const QDate now = today();
  shownYear_ = now.year();
  shownMonth_ = now.month();
  fillDays();
}

void TCalendarLogic::SetDate(const QDate& date) {
  if (date == date_) return;
  if (!date.isValid()) {
    date_ = QDate();
    currentCell_ = previousCell_ = hotCell_ = 0;
    return;
  }
  date_ = date;
  previousCell_ = hotCell_ = 0;
  refillOnMonthChange();
  currentCell_ = CellOfDate(date_);
}

void TCalendarLogic::SetStartOfWeek(TDayOfWeek day) {
  if (day < 1 || day > 7 || day == startOfWeek_) return;
  startOfWeek_ = day;
  fillDays();
  currentCell_ = CellOfDate(date_);
}

void TCalendarLogic::SetValidDates(QList<QDate> dates) {
  std::sort(dates.begin(), dates.end());
  validDates_ = std::move(dates);
}

void TCalendarLogic::fillDays() {
  const QDate first = FirstShown();
  firstCell_ = (first.dayOfWeek() - startOfWeek_ + 7) % 7 + 1;
  daysInMonth_ = first.daysInMonth();
}

void TCalendarLogic::refillOnMonthChange() {
  if (date_.year() == shownYear_ && date_.month() == shownMonth_) return;
  const QDate first(date_.year(), date_.month(), 1);
  const QDate last = first.addDays(first.daysInMonth() - 1);
  if (BeforeNewMonth) BeforeNewMonth(first, last);
  shownYear_ = date_.year();
  shownMonth_ = date_.month();
  fillDays();
  if (AfterNewMonth) AfterNewMonth(first, last);
}

QString TCalendarLogic::CellText(int cell) const {
  const QDate date = DateOfCell(cell);
  return date.isValid() ? QString::number(date.day()) : QStringLiteral("  ");
}

QDate TCalendarLogic::DateOfCell(int cell) const {
  const int day = cell - firstCell_ + 1;
  if (day < 1 || day > daysInMonth_) return {};
  return QDate(shownYear_, shownMonth_, day);
}

int TCalendarLogic::CellOfDate(const QDate& date) const {
  if (!date.isValid() || date.year() != shownYear_ || date.month() != shownMonth_) return 0;
  return firstCell_ + date.day() - 1;
}

int TCalendarLogic::RowWeekNumber(int row) const {
  for (int cell = row * 7 + 1; cell <= row * 7 + 7; ++cell)
    if (const QDate date = DateOfCell(cell); date.isValid()) return IsoWeekNumber(date);
  return 0;
}

TDayOfWeek TCalendarLogic::DayOfColumn(int column) const {
  return (column + startOfWeek_ - 2) % 7 + 1;
}

bool TCalendarLogic::IsWeekEnd(TDayOfWeek day) const {
  for (int i = 0; i < WeekEndDays; ++i)
    if ((StartOfWeekEnd - 1 + i) % 7 + 1 == day) return true;
  return false;
}

TDayColorKind TCalendarLogic::DayColor(const QDate& date) const {
  if (OnlyMonth) return TDayColorKind::Dates;
  if (validDates_.contains(date)) return TDayColorKind::Valid;
  if (IsWeekEnd(date.dayOfWeek())) return TDayColorKind::WeekEnd;
  return TDayColorKind::Dates;
}

bool TCalendarLogic::IsChoosable(const QDate& date) const {
  return CellOfDate(date) != 0 && (!OnlyValidDates || validDates_.contains(date));
}

void TCalendarLogic::MoveBy(int days) {
  if (days == 0) return;
  QDate moved = (date_.isValid() ? date_ : today()).addDays(days);
  if (moved > LastStorableDate()) return;  // the date field could not take it
  previousCell_ = hotCell_ = currentCell_;
  if (OnlyMonth) moved = QDate(moved.year(), moved.month(), 1);
  date_ = moved;
  refillOnMonthChange();
  currentCell_ = CellOfDate(date_);
  if (DateChange) DateChange();
}

void TCalendarLogic::MoveTo(const QDate& date) {
  if (!date.isValid()) return;
  MoveBy(static_cast<int>((date_.isValid() ? date_ : today()).daysTo(date)));
}

TCalendarKeyResult TCalendarLogic::HandleKey(TCalendarKey key) {
  const QDate from = date_.isValid() ? date_ : today();
  switch (key) {
    case TCalendarKey::Enter:
      return TCalendarKeyResult::Enter;
    case TCalendarKey::Escape:
      return TCalendarKeyResult::Cancel;
    case TCalendarKey::Space:
      MoveTo(today());
      break;
    case TCalendarKey::Left:
    case TCalendarKey::Right: {
      const int step = key == TCalendarKey::Left ? -1 : 1;
      if (!OnlyValidDates) {
        MoveBy(step);
        break;
      }
      const qsizetype index = validDates_.indexOf(from);
      if (index >= 0 && index + step >= 0 && index + step < validDates_.size())
        MoveTo(validDates_.at(index + step));
      break;
    }
    case TCalendarKey::Up:
      MoveBy(-7);
      break;
    case TCalendarKey::Down:
      MoveBy(7);
      break;
    case TCalendarKey::PageUp:
      MoveTo(AddMonthsClamped(from, -1));
      break;
    case TCalendarKey::PageDown:
      MoveTo(AddMonthsClamped(from, 1));
      break;
    case TCalendarKey::Home:
      MoveTo(AddYearsClamped(from, -1));
      break;
    case TCalendarKey::End:
      MoveTo(AddYearsClamped(from, 1));
      break;
  }
  hotCell_ = 0;
  return TCalendarKeyResult::Moved;
}

void TCalendarLogic::ChooseMonth(int month) {
  const QDate from = date_.isValid() ? date_ : today();
  MoveTo(AddMonthsClamped(from, month - from.month()));
}

TCalendarMetrics CalcSize(int averageCharWidth, int charHeight, bool showNumWeek) {
  TCalendarMetrics m;
  m.ColumnUnit = static_cast<int>(std::lround(averageCharWidth * 1.6));
  m.RowHeight = static_cast<int>(std::lround(charHeight * 4.0 / 3.0));
  m.ButtonSize = std::max(16, (3 * m.ColumnUnit) / 2);
  m.Margin = m.ButtonSize / 8 + 1;
  m.WeekColumn = showNumWeek ? 3 * m.ColumnUnit : 0;
  m.Width = 4 * m.Margin + 21 * m.ColumnUnit + m.WeekColumn;
  m.Height = 8 * m.RowHeight + 2 * m.Margin;
  return m;
}

QRect TCalendarLayout::AreaRect(TCalendarArea area) const {
  const int m = m_.Margin, bw = m_.ButtonSize, rh = m_.RowHeight, w = m_.Width, h = m_.Height;
  const QRect cancel(w - 2 * m - bw, h - bw - m - 1, bw, bw);
  switch (area) {
    case TCalendarArea::PrevYear:
      return {2 * m, m, bw, bw};
    case TCalendarArea::PrevMonth:
      return {2 * m + bw, m, bw, bw};
    case TCalendarArea::NextMonth:
      return {w - 2 * m - 2 * bw, m, bw, bw};
    case TCalendarArea::NextYear:
      return {w - 2 * m - bw, m, bw, bw};
    case TCalendarArea::Title:
      return QRect(QPoint(2 * m + 2 * bw + 1, m), QPoint(w - 2 * m - 2 * bw - 2, rh - 1));
    case TCalendarArea::DayNames:
      return {2 * m, m + rh, w - 4 * m, rh};
    case TCalendarArea::Grid:
      return {2 * m + m_.WeekColumn, m + 2 * rh, 21 * m_.ColumnUnit, 6 * rh};
    case TCalendarArea::Cancel:
      return showCancel_ ? cancel : QRect();
    case TCalendarArea::Today: {
      if (!showToday_) return {};
      const int width = kTodayPictureWidth + 4;
      const int right = showCancel_ ? cancel.left() : cancel.right() + 1;
      return {right - width, cancel.top(), width, bw};
    }
    case TCalendarArea::None:
      break;
  }
  return {};
}

QRect TCalendarLayout::CellRect(int cell) const {
  const QRect grid = AreaRect(TCalendarArea::Grid);
  const int row = (cell - 1) / 7, column = (cell - 1) % 7;
  return {grid.left() + column * 3 * m_.ColumnUnit, grid.top() + row * m_.RowHeight,
          3 * m_.ColumnUnit, m_.RowHeight};
}

QRect TCalendarLayout::WeekRect(int row) const {
  const QRect grid = AreaRect(TCalendarArea::Grid);
  return {2 * m_.Margin, grid.top() + row * m_.RowHeight, m_.WeekColumn, m_.RowHeight};
}

TCalendarArea TCalendarLayout::HitTest(const QPoint& point, int* cell) const {
  if (cell) *cell = 0;
  for (const auto area : {TCalendarArea::Cancel, TCalendarArea::Today, TCalendarArea::PrevYear,
                          TCalendarArea::PrevMonth, TCalendarArea::NextMonth,
                          TCalendarArea::NextYear, TCalendarArea::Title, TCalendarArea::DayNames}) {
    if (AreaRect(area).contains(point)) return area;
  }
  const QRect grid = AreaRect(TCalendarArea::Grid);
  if (!grid.contains(point)) return TCalendarArea::None;
  if (cell) {
    const int row = (point.y() - grid.top()) / m_.RowHeight;
    const int column = (point.x() - grid.left()) / (3 * m_.ColumnUnit);
    *cell = row * 7 + column + 1;
  }
  return TCalendarArea::Grid;
}
