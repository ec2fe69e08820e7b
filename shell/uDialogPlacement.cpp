#include "framework/config/uIniWindowPositions.h"
#include "shell/uDialogPlacement_p.h"

#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

namespace {

// A dialog as the window-position list sees it, named by its object name. Its place is that of
// the frame and its size that of the client area, as move() and resize() take them: a size
// read with the frame and given back without it would grow the dialog at every opening.
class DialogWindow : public qdl::PlaceableWindow {
 public:
  explicit DialogWindow(QWidget* widget) : widget_(widget) {}
  QString WindowName() const override { return widget_->objectName(); }
  QRect Geometry() const override { return {widget_->pos(), widget_->size()}; }
  bool IsSizeable() const override { return widget_->minimumSize() != widget_->maximumSize(); }
  bool HasMaximizeButton() const override {
    return widget_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
  }
  bool IsShowing() const override { return widget_->isVisible(); }
  bool IsMaximized() const override { return widget_->isMaximized(); }
  bool IsNormalState() const override {
    return !(widget_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  }
  QRect MonitorGeometry() const override {
    const QScreen* screen = widget_->screen();
    return screen ? screen->availableGeometry() : QRect();
  }
  void MoveTo(const QPoint& topLeft) override { widget_->move(topLeft); }
  void ResizeTo(const QSize& size) override { widget_->resize(size); }
  void Maximize() override { widget_->showMaximized(); }
  // The dialogs are parentless top-level windows: they have a taskbar entry of their own, and
  // changing the flags of a shown window would hide it.
  void SetOwnTaskbarButton() override {}

 private:
  QWidget* widget_;
};

}  // namespace

void qdl::restoreDialogPosition(QWidget* dialog) {
  DialogWindow window(dialog);
  RestoreWindowPosition(window);
}

void qdl::saveDialogBounds(QWidget* dialog) {
  const DialogWindow window(dialog);
  SaveWindowBounds(window);
}
