#include "framework/ui/WidgetWindow.h"

#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

namespace qdl {

QString WidgetWindow::WindowName() const { return widget_->objectName(); }

QRect WidgetWindow::Geometry() const { return {widget_->pos(), widget_->size()}; }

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

void WidgetWindow::MoveTo(const QPoint& topLeft) { widget_->move(topLeft); }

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
