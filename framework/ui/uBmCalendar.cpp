/*
 * Joins two helpers into a widget: logic_ holds the date, the shown month and the cells, and
 * layout_ holds the rectangles. Mouse events are turned into an area and cell by HitTest, keys
 * into a CalendarKey; both then move the date in logic_ and ask for a repaint. The logic reports
 * back through callbacks that the constructor turns into signals. Whatever changes the geometry
 * goes through CalcSize, so that drawing and hit testing use the same layout_.
 */
#include "framework/ui/uBmCalendar.h"

#include "base/uClock.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QMenu>

#include <optional>

namespace {

// An empty result means the calendar has no use for the key, and keyPressEvent then leaves it to
// QWidget.
std::optional<qdl::CalendarKey> calendarKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return qdl::CalendarKey::Enter;
    case Qt::Key_Escape:
      return qdl::CalendarKey::Escape;
    case Qt::Key_Space:
      return qdl::CalendarKey::Space;
    case Qt::Key_Left:
      return qdl::CalendarKey::Left;
    case Qt::Key_Right:
      return qdl::CalendarKey::Right;
    case Qt::Key_Up:
      return qdl::CalendarKey::Up;
    case Qt::Key_Down:
      return qdl::CalendarKey::Down;
    case Qt::Key_PageUp:
      return qdl::CalendarKey::PageUp;
    case Qt::Key_PageDown:
      return qdl::CalendarKey::PageDown;
    case Qt::Key_Home:
      return qdl::CalendarKey::Home;
    case Qt::Key_End:
      return qdl::CalendarKey::End;
    default:
      return std::nullopt;
  }
}

// These four areas are the ones runArrow can handle, and so the ones that may repeat while the
// button is held.
bool isArrow(qdl::CalendarArea area) {
  return area == qdl::CalendarArea::PrevYear || area == qdl::CalendarArea::PrevMonth ||
         area == qdl::CalendarArea::NextMonth || area == qdl::CalendarArea::NextYear;
}

}  // namespace

TBmCalendar::TBmCalendar(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, move events would arrive only with a button pressed and the hot cell could
  // not follow the mouse.
  setMouseTracking(true);
  repeatTimer_.setInterval(100);
  // The timer repeats whichever arrow repeating_ names at that moment; mousePressEvent sets it and
  // mouseReleaseEvent clears it.
  connect(&repeatTimer_, &QTimer::timeout, this, [this] { runArrow(repeating_); });
  // The logic calls DateChange only from MoveBy, so OnDateChange reports moves by key, mouse or
  // menu and not a call of SetDate.
  logic_.DateChange = [this] { emit OnDateChange(); };
  logic_.BeforeNewMonth = [this](const QDate& f, const QDate& l) { emit BeforeNewMonth(f, l); };
  logic_.AfterNewMonth = [this](const QDate& f, const QDate& l) { emit AfterNewMonth(f, l); };

  monthMenu_ = new QMenu(this);
  for (int month = 1; month <= 12; ++month) {
    // The month is captured by value, so each action keeps its own number. The actions are added
    // from January to December, an order SetMonthNames relies on.
    monthMenu_->addAction(monthNames_.Of(month), this, [this, month] {
      logic_.ChooseMonth(month);
      update();
    });
  }
  // Replaces the layout built from default metrics and gives the widget its first fixed size.
  CalcSize();
}

// Emits no OnDateChange, but BeforeNewMonth and AfterNewMonth do follow if the date lies in
// another month.
void TBmCalendar::SetDate(const QDate& date) {
  logic_.SetDate(date);
  update();
}

// The button takes part in the layout, so a repaint alone would not do; the same holds for the
// next three setters.
void TBmCalendar::SetShowCancelButton(bool on) {
  if (on == showCancelButton_) return;
  showCancelButton_ = on;
  CalcSize();
}

void TBmCalendar::SetShowToday(bool on) {
  if (on == showToday_) return;
  showToday_ = on;
  CalcSize();
}

void TBmCalendar::SetShowNumWeek(bool on) {
  if (on == showNumWeek_) return;
  showNumWeek_ = on;
  CalcSize();
}

// CalcSize switches week numbers and the today button off in this mode. They stay off when the
// mode ends, until their own setters turn them on again.
void TBmCalendar::SetOnlyMonth(bool on) {
  if (on == logic_.OnlyMonth) return;
  logic_.OnlyMonth = on;
  CalcSize();
}

void TBmCalendar::SetOnlyValidDates(bool on) {
  logic_.OnlyValidDates = on;
  update();
}

void TBmCalendar::SetValidDates(const QList<QDate>& dates) {
  logic_.SetValidDates(dates);
  update();
}

void TBmCalendar::SetStartOfWeek(int day) {
  logic_.SetStartOfWeek(day);
  update();
}

void TBmCalendar::SetStartOfWeekEnd(int day) {
  logic_.StartOfWeekEnd = day;
  update();
}

void TBmCalendar::SetWeekEndDays(int days) {
  logic_.WeekEndDays = days;
  update();
}

void TBmCalendar::SetTrackStyle(TTrackStyle style) {
  trackStyle_ = style;
  update();
}

void TBmCalendar::SetColors(const TCalendarColors& colors) {
  colors_ = colors;
  update();
}

void TBmCalendar::SetDayNames(const TDayName& names) {
  dayNames_ = names;
  update();
}

void TBmCalendar::SetMonthNames(const TMonthName& names) {
  monthNames_ = names;
  const auto actions = monthMenu_->actions();
  // Action 0 is January, so month 1 is found at index 0. The menu must hold these twelve actions
  // in this order.
  for (int month = 1; month <= 12; ++month) actions.at(month - 1)->setText(monthNames_.Of(month));
  update();
}

void TBmCalendar::CalcSize() {
  // A month picker has neither week numbers nor a today button.
  if (logic_.OnlyMonth) showNumWeek_ = showToday_ = false;
  const QFontMetrics metrics(font());
  // The order matters: the flags above decide whether there is a week column, the metrics depend
  // on that, and the layout is built from the metrics.
  metrics_ = qdl::calendarMetrics(metrics.averageCharWidth(), metrics.height(), showNumWeek_);
  layout_ = qdl::CalendarLayout(metrics_, showCancelButton_, showToday_);
  setFixedSize(metrics_.Width, metrics_.Height);
  update();
}

// Takes one step from the chosen date or, without one, from the first day of the shown month. The
// day is kept where the target month has it: 31 March goes back to 28 February, or to 29 in a leap
// year. An area that is not an arrow changes nothing.
void TBmCalendar::runArrow(qdl::CalendarArea arrow) {
  const QDate from = logic_.Date().isValid() ? logic_.Date() : logic_.FirstShown();
  switch (arrow) {
    case qdl::CalendarArea::PrevYear:
      logic_.MoveTo(qdl::addYearsClamped(from, -1));
      break;
    case qdl::CalendarArea::PrevMonth:
      logic_.MoveTo(qdl::addMonthsClamped(from, -1));
      break;
    case qdl::CalendarArea::NextMonth:
      logic_.MoveTo(qdl::addMonthsClamped(from, 1));
      break;
    case qdl::CalendarArea::NextYear:
      logic_.MoveTo(qdl::addYearsClamped(from, 1));
      break;
    default:
      return;
  }
  update();
}

// The logic does the moving and only tells whether the key ends the choice. Enter and Escape
// therefore become signals for the owner, and the other known keys a repaint. Known keys are
// accepted, so they do not travel on to the parent.
void TBmCalendar::keyPressEvent(QKeyEvent* event) {
  const auto key = calendarKey(event->key());
  if (!key) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (logic_.HandleKey(*key)) {
    case qdl::CalendarKeyResult::Enter:
      emit OnKeyEnter();
      break;
    case qdl::CalendarKeyResult::Cancel:
      emit OnKeyCancel();
      break;
    default:
      update();
  }
  event->accept();
}

// Cell 0 and the blank cells around the month give an invalid date and are ignored. Choosing the
// day that is already current is a move by 0 days, so dragging within one day emits no further
// OnDateChange.
void TBmCalendar::chooseCell(int cell) {
  const QDate date = logic_.DateOfCell(cell);
  if (!date.isValid() || !logic_.IsChoosable(date)) return;
  logic_.MoveTo(date);
  update();
}

void TBmCalendar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  int cell = 0;
  const qdl::CalendarArea area = layout_.HitTest(event->position().toPoint(), &cell);
  if (isArrow(area)) {
    // The first step is taken at once; the timer adds the next one after its interval, for as long
    // as the button is held.
    runArrow(area);
    repeating_ = area;
    repeatTimer_.start();
  } else if (area == qdl::CalendarArea::Cancel) {
    emit OnKeyCancel();
  } else if (area == qdl::CalendarArea::Today) {
    // The today button does what the space key does, so both share one path to the current day.
    logic_.HandleKey(qdl::CalendarKey::Space);
    update();
  } else if (area == qdl::CalendarArea::Title) {
    // The popup needs screen coordinates, whereas the hit test above works in those of the widget.
    monthMenu_->popup(event->globalPosition().toPoint());
  } else if (area == qdl::CalendarArea::Grid && !logic_.OnlyMonth) {
    chooseCell(cell);
    // From here until the release, mouseMoveEvent chooses the day under the mouse.
    tracking_ = true;
  }
}

// With tracking_ set, the move drags the choice across the days. Otherwise it only updates the hot
// cell, where 0 stands for none; a blank cell counts as none too. A repaint is asked for only when
// the hot cell really changes.
void TBmCalendar::mouseMoveEvent(QMouseEvent* event) {
  int cell = 0;
  const qdl::CalendarArea area = layout_.HitTest(event->position().toPoint(), &cell);
  if (area != qdl::CalendarArea::Grid) cell = 0;
  if (tracking_) {
    chooseCell(cell);
    return;
  }
  const int hot = logic_.DateOfCell(cell).isValid() ? cell : 0;
  if (hot != logic_.HotCell()) {
    logic_.SetHotCell(hot);
    update();
  }
}

// Any button's release ends both the repeating and the dragging. tracking_ is saved before it is
// cleared, because OnDateClick for a day requires that the press began in the grid. Releasing over
// a blank or a day that may not be chosen emits nothing, even though an earlier drag may already
// have changed the date.
void TBmCalendar::mouseReleaseEvent(QMouseEvent* event) {
  repeatTimer_.stop();
  repeating_ = qdl::CalendarArea::None;
  const bool wasTracking = tracking_;
  tracking_ = false;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  int cell = 0;
  const qdl::CalendarArea area = layout_.HitTest(event->position().toPoint(), &cell);
  const bool onDay = area == qdl::CalendarArea::Grid && !logic_.OnlyMonth &&
                     logic_.IsChoosable(logic_.DateOfCell(cell));
  if ((onDay && wasTracking) || area == qdl::CalendarArea::Today) emit OnDateClick();
}

// No more move events come once the mouse is outside, so the hot cell must be cleared here.
void TBmCalendar::leaveEvent(QEvent* event) {
  if (logic_.HotCell() != 0) {
    logic_.SetHotCell(0);
    update();
  }
  QWidget::leaveEvent(event);
}

void TBmCalendar::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // The dotted focus frame in paintDay depends on the focus, hence the repaint.
  update();
  emit OnKillFocus();
}

void TBmCalendar::changeEvent(QEvent* event) {
  // Character width and height set every measure, so a new font needs a new layout and widget
  // size.
  if (event->type() == QEvent::FontChange) CalcSize();
  QWidget::changeEvent(event);
}

// A calendar shown without a date takes today's. It goes through SetDate, so the owner gets no
// OnDateChange for it.
void TBmCalendar::showEvent(QShowEvent* event) {
  if (!logic_.Date().isValid()) logic_.SetDate(qdl::currentDateTime().date());
  QWidget::showEvent(event);
}

QColor TBmCalendar::dayColor(const QDate& date) const {
  switch (logic_.DayColor(date)) {
    case qdl::DayColorKind::Valid:
      return colors_.ColorValid;
    case qdl::DayColorKind::WeekEnd:
      return colors_.ColorWeekEnd;
    default:
      return colors_.ColorDates;
  }
}

// Light edges at the top and left with dark ones at the bottom and right look raised; swapping the
// two makes the button look pressed. The edges lie inside the rectangle, because Qt's bottomRight
// is its last pixel.
void TBmCalendar::paintButton(QPainter& painter, const QRect& rect, bool sunken) const {
  const QPalette& pal = palette();
  painter.fillRect(rect, pal.button());
  painter.setPen(sunken ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.setPen(sunken ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
}

// Draws the button, pressed while its arrow repeats, with one triangle for a month and two for a
// year. For a button 16 high, size is 4. The single triangle reaches 2 to each side of the centre
// and 4 up and down. The pair is shifted by -2 and +2, so the tip of one touches the base of the
// other.
void TBmCalendar::paintArrow(QPainter& painter, qdl::CalendarArea arrow) const {
  const QRect rect = layout_.AreaRect(arrow);
  paintButton(painter, rect, repeating_ == arrow);
  const bool left = arrow == qdl::CalendarArea::PrevYear || arrow == qdl::CalendarArea::PrevMonth;
  const bool twice = arrow == qdl::CalendarArea::PrevYear || arrow == qdl::CalendarArea::NextYear;
  const int size = std::max(3, rect.height() / 4);
  const QPointF centre = QRectF(rect).center();
  painter.setPen(Qt::NoPen);
  painter.setBrush(colors_.ColorArrow);
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    const double shift = twice ? (i == 0 ? -size / 2.0 : size / 2.0) : 0.0;
    const double tipX = centre.x() + shift + (left ? -size / 2.0 : size / 2.0);
    const double baseX = centre.x() + shift + (left ? size / 2.0 : -size / 2.0);
    QPainterPath triangle;
    triangle.moveTo(tipX, centre.y());
    triangle.lineTo(baseX, centre.y() - size);
    triangle.lineTo(baseX, centre.y() + size);
    triangle.closeSubpath();
    painter.drawPath(triangle);
  }
  // Cleared so that shapes drawn later with this painter are not filled.
  painter.setBrush(Qt::NoBrush);
}

// Draws one day: first the track or hot button, then the number over it, then the focus frame.
// Blank cells are left out. A month picker marks no day as current, nor does a disabled calendar.
void TBmCalendar::paintDay(QPainter& painter, int cell) const {
  const QDate date = logic_.DateOfCell(cell);
  if (!date.isValid()) return;
  const QRect rect = layout_.CellRect(cell);
  QFont dayFont = font();
  const bool current = cell == logic_.CurrentCell() && cell <= 41 && !logic_.OnlyMonth &&
                       isEnabled() && logic_.Date().isValid();
  const bool hot = cell == logic_.HotCell();
  QColor textColor = dayColor(date);
  if (current) {
    dayFont.setBold(true);
    switch (trackStyle_) {
      case tsButton:
        // The current day looks pressed and rises when the mouse is over it.
        paintButton(painter, rect.adjusted(1, 0, -1, -1), !hot);
        break;
      case tsEllipse:
        painter.setPen(Qt::NoPen);
        painter.setBrush(hot ? palette().button() : palette().highlight());
        painter.drawEllipse(rect.adjusted(1, 0, -1, -1));
        painter.setBrush(Qt::NoBrush);
        textColor = palette().color(QPalette::HighlightedText);
        break;
      case tsOwnerDraw:
        // The signal is not const, hence the cast. The painter lives only during this paint event,
        // so a receiver must draw at once; the day number is drawn on top afterwards.
        emit const_cast<TBmCalendar*>(this)->OnDrawTrack(&painter, rect, hot);
        break;
    }
  } else if (hot && trackStyle_ == tsButton) {
    paintButton(painter, rect.adjusted(1, 0, -1, -1), false);
  }
  painter.setFont(dayFont);
  painter.setPen(textColor);
  painter.drawText(rect, Qt::AlignCenter, logic_.CellText(cell));
  // The constructor sets Qt::ClickFocus, which lacks the tab bit, so the frame appears only if the
  // owner sets a policy that includes it.
  if (current && hasFocus() && !hot && focusPolicy() & Qt::TabFocus) {
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    painter.drawRect(rect.adjusted(2, 2, -3, -3));
  }
}

// Paints from back to front: background, title, day names, week numbers, days and finally the
// buttons. The cancel and today buttons share the bottom row with the grid, so they must come
// after the cells.
void TBmCalendar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  painter.fillRect(rect(), pal.button());
  paintButton(painter, rect(), false);

  QFont titleFont = font();
  titleFont.setBold(true);
  const QDate shown = logic_.FirstShown();
  painter.setFont(titleFont);
  painter.setPen(colors_.ColorTitle);
  painter.drawText(layout_.AreaRect(qdl::CalendarArea::Title), Qt::AlignCenter,
                   monthNames_.Of(shown.month()) + u' ' + QString::number(shown.year()));

  const QRect names = layout_.AreaRect(qdl::CalendarArea::DayNames);
  if (showNumWeek_) {
    painter.drawText(QRect(names.left(), names.top(), metrics_.WeekColumn, names.height()),
                     Qt::AlignCenter, QStringLiteral("N°"));
  }
  for (int column = 1; column <= 7; ++column) {
    // Cells 1 to 7 form the first row of the grid; moved up by one row height they give the places
    // of the day names.
    const QRect cell = layout_.CellRect(column).translated(0, -metrics_.RowHeight);
    painter.drawText(cell, Qt::AlignCenter, dayNames_.Of(logic_.DayOfColumn(column)));
  }
  painter.setPen(pal.color(QPalette::Dark));
  painter.drawLine(names.bottomLeft(), names.bottomRight());
  // A light line directly under the dark one gives an engraved edge.
  painter.setPen(pal.color(QPalette::Light));
  painter.drawLine(names.bottomLeft() + QPoint(0, 1), names.bottomRight() + QPoint(0, 1));
  if (showNumWeek_) {
    const QRect grid = layout_.AreaRect(qdl::CalendarArea::Grid);
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(grid.left() - 3, names.top(), grid.left() - 3, grid.bottom());
    painter.drawLine(grid.left() - 1, names.top(), grid.left() - 1, grid.bottom());
  }

  painter.setFont(font());
  for (int row = 0; row < 6 && showNumWeek_; ++row) {
    // A row without any day of the month yields 0 and stays without a number.
    if (const int week = logic_.RowWeekNumber(row); week > 0) {
      painter.setPen(colors_.ColorTitle);
      painter.drawText(layout_.WeekRect(row), Qt::AlignCenter, QString::number(week));
    }
  }
  for (int cell = 1; cell <= qdl::kCalendarCells; ++cell) paintDay(painter, cell);

  for (const auto arrow : {qdl::CalendarArea::PrevYear, qdl::CalendarArea::PrevMonth,
                           qdl::CalendarArea::NextMonth, qdl::CalendarArea::NextYear})
    paintArrow(painter, arrow);
  if (showCancelButton_) {
    const QRect cancel = layout_.AreaRect(qdl::CalendarArea::Cancel);
    paintButton(painter, cancel, false);
    painter.setPen(QPen(QColor(128, 0, 0), 2));  // maroon
    const QRect cross = cancel.adjusted(4, 4, -4, -4);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
  }
  if (showToday_) {
    // The today picture: a small calendar sheet with the day of today.
    const QRect today = layout_.AreaRect(qdl::CalendarArea::Today);
    paintButton(painter, today, false);
    const QRect sheet = today.adjusted(3, 2, -3, -2);
    painter.fillRect(sheet, Qt::white);
    painter.fillRect(QRect(sheet.topLeft(), QSize(sheet.width(), 3)), colors_.ColorWeekEnd);
    QFont small = font();
    // At least 6 pixels, so the number keeps a usable size on a low button. The 3 pixels taken off
    // are those of the coloured strip at the top.
    small.setPixelSize(std::max(6, sheet.height() - 3));
    painter.setFont(small);
    painter.setPen(colors_.ColorDates);
    painter.drawText(sheet.adjusted(0, 3, 0, 0), Qt::AlignCenter,
                     QString::number(qdl::currentDateTime().date().day()));
  }
}
