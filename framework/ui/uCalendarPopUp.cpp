/*
 * Shows a borderless window beside an owner control and signals its closing once if something was
 * chosen. ShowAt resets the state to cancelled, so a close without MarkChosen stays silent. The
 * calendar version copies its date into the embedded calendar on opening and back in choose.
 */
#include "framework/ui/uCalendarPopUp.h"

#include "framework/ui/uBmCalendar.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>

TPopUpWindow::TPopUpWindow(QWidget* owner)
    : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint), owner_(owner) {
  setFrameShape(QFrame::NoFrame);
  resize(233, 150);
}

void TPopUpWindow::PopUp() {
  // Qt's widget coordinates include the owner's frame, so (0, height) is its outer bottom left.
  const QWidget* owner = owner_.data();
  ShowAt(0, owner != nullptr ? owner->height() : 0);
}

void TPopUpWindow::ShowAt(int x, int y) {
  PositionAt(x, y);
  cancelled_ = true;
  fired_ = false;
  show();
  raise();
}

void TPopUpWindow::PositionAt(int x, int y) {
  if (!owner_) return;
  QPoint topLeft = owner_->mapToGlobal(QPoint(x, y));
  const QRect screen = owner_->screen()->availableGeometry();
  // QRect::right() is the last column inside, hence the + 1: on a screen from 0 to 1919, a window
  // 233 wide asked for at 1800 moves to 1687.
  if (topLeft.x() + width() > screen.right() + 1) topLeft.setX(screen.right() + 1 - width());
  // Too low a window flips above the owner's top edge, whatever y was asked for.
  if (topLeft.y() + height() > screen.bottom() + 1)
    topLeft.setY(owner_->mapToGlobal(QPoint(0, 0)).y() - height());
  move(topLeft);
}

void TPopUpWindow::closeEvent(QCloseEvent* event) {
  QFrame::closeEvent(event);
  if (!cancelled_ && !fired_) {
    // Set before the signal, so a slot that closes the window again causes no second one.
    fired_ = true;
    emit OnPopUpClose();
  }
}

void TPopUpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QFrame::keyPressEvent(event);
}

tCalendarPopUpWindow::tCalendarPopUpWindow(QWidget* owner)
    : TPopUpWindow(owner), calendar_(new TBmCalendar(this)) {
  calendar_->SetOnlyMonth(false);
  calendar_->SetShowCancelButton(true);
  calendar_->SetShowNumWeek(true);
  calendar_->SetTrackStyle(TBmCalendar::tsEllipse);
  connect(calendar_, &TBmCalendar::OnKeyCancel, this, &QWidget::close);
  connect(calendar_, &TBmCalendar::OnDateClick, this, &tCalendarPopUpWindow::choose);
  connect(calendar_, &TBmCalendar::OnKeyEnter, this, &tCalendarPopUpWindow::choose);
  calendar_->CalcSize();
  calendar_->move(0, 0);
  setFixedSize(calendar_->size());
}

void tCalendarPopUpWindow::ShowAt(int x, int y) {
  calendar_->SetDate(date_);
  TPopUpWindow::ShowAt(x, y);
  calendar_->setFocus(Qt::PopupFocusReason);
}

void tCalendarPopUpWindow::choose() {
  // The mark and the date must both be set before close(), whose OnPopUpClose listeners read
  // Date().
  MarkChosen();
  date_ = calendar_->Date();
  close();
}
