/*
 * Declares a widget that keeps its date state in CalendarLogic and its geometry in CalendarLayout,
 * and itself adds input, painting and signals. Most setters end in a repaint, while those that
 * alter the geometry recompute the size. Owners follow the user through the signals and can read
 * both helpers, but change them only through the setters.
 */
#pragma once
// The self-drawn month calendar of the drop-down date picker: week numbers, arrow buttons for
// month and year (held down they repeat), a month menu on the title, a today and a cancel button.

#include "framework/ui/uCalendarLogic.h"

#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

class QMenu;

// The calendar's own colours; button faces, edges and the highlight come from the widget's palette
// instead.
struct TCalendarColors {
  QColor ColorArrow = Qt::black;
  QColor ColorDates = Qt::black;
  QColor ColorWeekEnd = Qt::red;
  QColor ColorTitle = QColor(0, 0, 128);  // navy
  // For days in the list of valid dates. It wins over the weekend colour and applies even when
  // other days may be chosen too.
  QColor ColorValid = Qt::blue;
};

class TBmCalendar : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QDate Date READ Date WRITE SetDate)
  Q_PROPERTY(bool ShowNumWeek READ ShowNumWeek WRITE SetShowNumWeek)
  Q_PROPERTY(bool ShowToday READ ShowToday WRITE SetShowToday)
  Q_PROPERTY(bool OnlyMonth READ OnlyMonth WRITE SetOnlyMonth)
  Q_PROPERTY(bool OnlyValidDates READ OnlyValidDates WRITE SetOnlyValidDates)
  Q_PROPERTY(int StartOfWeek READ StartOfWeek WRITE SetStartOfWeek)
  Q_PROPERTY(int StartOfWeekEnd READ StartOfWeekEnd WRITE SetStartOfWeekEnd)
  Q_PROPERTY(int WeekEndDays READ WeekEndDays WRITE SetWeekEndDays)
  Q_PROPERTY(int KeyRepeat READ KeyRepeat WRITE SetKeyRepeat)
  Q_PROPERTY(TTrackStyle TrackStyle READ TrackStyle WRITE SetTrackStyle)

 public:
  // How the current day is marked. With tsOwnerDraw the calendar draws only the number and leaves
  // the marking to receivers of OnDrawTrack.
  enum TTrackStyle { tsOwnerDraw, tsButton, tsEllipse };
  Q_ENUM(TTrackStyle)

  explicit TBmCalendar(QWidget* parent = nullptr);

  QDate Date() const { return logic_.Date(); }
  void SetDate(const QDate& date);
  bool ShowCancelButton() const { return showCancelButton_; }
  void SetShowCancelButton(bool on);
  bool ShowToday() const { return showToday_; }
  void SetShowToday(bool on);
  bool ShowNumWeek() const { return showNumWeek_; }
  void SetShowNumWeek(bool on);
  bool OnlyMonth() const { return logic_.OnlyMonth; }
  void SetOnlyMonth(bool on);
  bool OnlyValidDates() const { return logic_.OnlyValidDates; }
  void SetOnlyValidDates(bool on);
  void SetValidDates(const QList<QDate>& dates);
  int StartOfWeek() const { return logic_.StartOfWeek(); }
  void SetStartOfWeek(int day);
  int StartOfWeekEnd() const { return logic_.StartOfWeekEnd; }
  void SetStartOfWeekEnd(int day);
  int WeekEndDays() const { return logic_.WeekEndDays; }
  void SetWeekEndDays(int days);
  int KeyRepeat() const { return repeatTimer_.interval(); }
  // This is both the delay before the first repeat and the pause between repeats, since one timer
  // serves both.
  void SetKeyRepeat(int milliseconds) { repeatTimer_.setInterval(milliseconds); }
  TTrackStyle TrackStyle() const { return trackStyle_; }
  void SetTrackStyle(TTrackStyle style);
  const TCalendarColors& Colors() const { return colors_; }
  void SetColors(const TCalendarColors& colors);
  const TDayName& DayNames() const { return dayNames_; }
  void SetDayNames(const TDayName& names);
  const TMonthName& MonthNames() const { return monthNames_; }
  void SetMonthNames(const TMonthName& names);

  // Sizes the control to its font.
  void CalcSize();
  const qdl::CalendarLayout& Layout() const { return layout_; }
  const qdl::CalendarLogic& Logic() const { return logic_; }

 signals:
  // Comes with each move of the date by the user, including those during a drag, whereas
  // OnDateClick comes when the mouse is released on a day or on the today button.
  void OnDateChange();
  void OnDateClick();
  void OnKeyEnter();
  void OnKeyCancel();
  void OnKillFocus();
  // Sent while the old month is still shown, with the first and last day of the new one.
  // AfterNewMonth follows once the cells are laid out anew, but before the current cell is set.
  void BeforeNewMonth(const QDate& first, const QDate& last);
  void AfterNewMonth(const QDate& first, const QDate& last);
  // isUp is true while the mouse is over the current day.
  void OnDrawTrack(QPainter* painter, const QRect& trackRect, bool isUp);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void runArrow(qdl::CalendarArea arrow);
  void paintButton(QPainter& painter, const QRect& rect, bool sunken) const;
  void paintArrow(QPainter& painter, qdl::CalendarArea arrow) const;
  void paintDay(QPainter& painter, int cell) const;
  QColor dayColor(const QDate& date) const;
  void chooseCell(int cell);

  qdl::CalendarLogic logic_;
  qdl::CalendarMetrics metrics_;
  // Uses metrics_ and must therefore stay declared after it, since members are initialised in the
  // order of declaration.
  qdl::CalendarLayout layout_{metrics_, false, true};
  TCalendarColors colors_;
  TDayName dayNames_;
  TMonthName monthNames_;
  TTrackStyle trackStyle_ = tsButton;
  bool showCancelButton_ = false;
  bool showToday_ = true;
  bool showNumWeek_ = false;
  // True from a press in the grid until the next release; moves then choose days instead of
  // marking the hot cell.
  bool tracking_ = false;
  // The arrow being held down, which is also the one drawn pressed; None otherwise.
  qdl::CalendarArea repeating_ = qdl::CalendarArea::None;
  QTimer repeatTimer_{this};
  // Created in the constructor as a child of the widget, which deletes it.
  QMenu* monthMenu_ = nullptr;
};
