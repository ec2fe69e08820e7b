#pragma once
// The month calendar apart from its painting: the 42 day cells of the shown month, moves by keys,
// mouse and menu, week numbers, weekend and valid dates, and the layout of its areas.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>

#include <array>
#include <functional>

// 1 = Monday ... 7 = Sunday.
using TDayOfWeek = int;

// The two-letter day names and the month names of the calendar (initially the locale's).
struct TDayName {
  std::array<QString, 7> Names;  // Monday first
  TDayName();
  void Set(TDayOfWeek day, const QString& name) { Names.at(day - 1) = name.left(2); }
  const QString& Of(TDayOfWeek day) const { return Names.at(day - 1); }
};

struct TMonthName {
  std::array<QString, 12> Names;  // January first
  TMonthName();
  void Set(int month, const QString& name) { Names.at(month - 1) = name.left(15); }
  const QString& Of(int month) const { return Names.at(month - 1); }
};

namespace qdl {

inline constexpr int kCalendarCells = 42;

// ISO 8601 week of the date; 0 for an invalid date.
int isoWeekNumber(const QDate& date);

// The same day of another month or year, clamped to that month's last day.
QDate addMonthsClamped(const QDate& date, int months);
QDate addYearsClamped(const QDate& date, int years);

enum class CalendarKey { Enter, Escape, Space, Left, Right, Up, Down, PageUp, PageDown, Home, End };
enum class CalendarKeyResult { None, Moved, Enter, Cancel };
// Which colour a day is drawn in.
enum class DayColorKind { Dates, Valid, WeekEnd };

class CalendarLogic {
 public:
  CalendarLogic();

  // A null date means no date: no current cell.
  QDate Date() const { return date_; }
  void SetDate(const QDate& date);

  TDayOfWeek StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(TDayOfWeek day);
  TDayOfWeek StartOfWeekEnd = 6;
  int WeekEndDays = 2;
  bool OnlyMonth = false;
  bool OnlyValidDates = false;
  // Kept sorted; days on the list are drawn in the valid colour and, with OnlyValidDates, are the
  // only ones that can be chosen.
  void SetValidDates(QList<QDate> dates);
  const QList<QDate>& ValidDates() const { return validDates_; }

  // The first day of the month the cells show.
  QDate FirstShown() const { return QDate(shownYear_, shownMonth_, 1); }
  // Cells 1 to 42: the day number, or two blanks outside the month.
  QString CellText(int cell) const;
  QDate DateOfCell(int cell) const;
  int CellOfDate(const QDate& date) const;
  int CurrentCell() const { return currentCell_; }
  int PreviousCell() const { return previousCell_; }
  int HotCell() const { return hotCell_; }
  void SetHotCell(int cell) { hotCell_ = cell; }
  // Week of a row's first dated cell (row 0 to 5); 0 when the row holds no day.
  int RowWeekNumber(int row) const;
  // The day of the week named in column 1 to 7.
  TDayOfWeek DayOfColumn(int column) const;
  DayColorKind DayColor(const QDate& date) const;
  bool IsWeekEnd(TDayOfWeek day) const;
  bool IsChoosable(const QDate& date) const;

  // Moves the date (key, mouse, menu): refills on a month change and reports DateChange.
  void MoveBy(int days);
  void MoveTo(const QDate& date);
  CalendarKeyResult HandleKey(CalendarKey key);
  // The same day in month 1 to 12 of the shown year.
  void ChooseMonth(int month);

  std::function<void(const QDate& first, const QDate& last)> BeforeNewMonth;
  std::function<void(const QDate& first, const QDate& last)> AfterNewMonth;
  std::function<void()> DateChange;

 private:
  void fillDays();
  void refillOnMonthChange();

  QDate date_;
  int shownYear_ = 0;
  int shownMonth_ = 0;
  TDayOfWeek startOfWeek_ = 1;
  int firstCell_ = 1;
  int daysInMonth_ = 0;
  int currentCell_ = 0;
  int previousCell_ = 0;
  int hotCell_ = 0;
  QList<QDate> validDates_;
};

// Sizes from the font's average character width and height.
struct CalendarMetrics {
  int ColumnUnit = 0;  // a day cell is three units wide
  int RowHeight = 0;
  int ButtonSize = 0;
  int Margin = 0;
  int WeekColumn = 0;  // 0 without week numbers
  int Width = 0;
  int Height = 0;
};
CalendarMetrics calendarMetrics(int averageCharWidth, int charHeight, bool showNumWeek);

enum class CalendarArea {
  None,
  PrevYear,
  PrevMonth,
  NextMonth,
  NextYear,
  Title,
  DayNames,
  Grid,
  Cancel,
  Today
};

// The areas of a calendar laid out by metrics; optional buttons are left out when not shown.
class CalendarLayout {
 public:
  static constexpr int kTodayPictureWidth = 22;
  CalendarLayout(const CalendarMetrics& metrics, bool showCancel, bool showToday)
      : m_(metrics), showCancel_(showCancel), showToday_(showToday) {}
  QRect AreaRect(CalendarArea area) const;
  QRect CellRect(int cell) const;
  QRect WeekRect(int row) const;
  CalendarArea HitTest(const QPoint& point, int* cell = nullptr) const;

 private:
  CalendarMetrics m_;
  bool showCancel_;
  bool showToday_;
};

}  // namespace qdl
