#include "framework/ui/WidgetWindow.h"

#include "framework/ui/ScreenFit.h"

#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

namespace qdl {

QString WidgetWindow::WindowName() const { return widget_->objectName(); }

// The client area both ways: a frame position stored and given back as a client position would
// move the window down by its title bar at every opening.
QRect WidgetWindow::Geometry() const { return widget_->geometry(); }

bool WidgetWindow::IsSizeable() const {
  return kind_ != Kind::FixedDialog && widget_->minimumSize() != widget_->maximumSize() &&
         !widget_->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

bool WidgetWindow::HasMaximizeButton() const {
  const Qt::WindowFlags flags = widget_->windowFlags();
  switch (kind_) {
    case Kind::Window:
      return flags.testFlag(Qt::WindowMaximizeButtonHint) ||
             !flags.testFlag(Qt::CustomizeWindowHint);
    case Kind::Dialog:
      return flags.testFlag(Qt::WindowMaximizeButtonHint);
    case Kind::FixedDialog:
      return false;
  }
  return false;
}

bool WidgetWindow::IsShowing() const { return widget_->isVisible(); }

bool WidgetWindow::IsMaximized() const { return widget_->isMaximized(); }

bool WidgetWindow::IsNormalState() const {
  return !(widget_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

QRect WidgetWindow::MonitorGeometry() const {
  const QScreen* screen = widget_->screen();
  return screen ? screen->availableGeometry() : QRect();
}

void WidgetWindow::MoveTo(const QPoint& topLeft) {
  // setGeometry places a window's client area; move() would place its frame, whose size the
  // window manager tells only after the window is mapped. A place centred for a window nearly
  // as large as the screen, or stored for another screen, would put the title bar above it.
  widget_->setGeometry(QRect(clientPlaceOnScreen(widget_, topLeft), widget_->size()));
}

void WidgetWindow::ResizeTo(const QSize& size) { widget_->resize(size); }

void WidgetWindow::Maximize() {
  if (kind_ != Kind::FixedDialog) widget_->showMaximized();
}

void WidgetWindow::SetOwnTaskbarButton() {
  // Changing the flags of a window that already is one would only hide it.
  if (kind_ == Kind::Window && !widget_->isWindow()) widget_->setWindowFlag(Qt::Window);
}

void restoreDialogPosition(QWidget* dialog) {
  WidgetWindow window(dialog, WidgetWindow::Kind::Dialog);
  RestoreWindowPosition(window);
}

void saveDialogBounds(QWidget* dialog) {
  const WidgetWindow window(dialog, WidgetWindow::Kind::Dialog);
  SaveWindowBounds(window);
}

}  // namespace qdl
