#pragma once
// Windows and dialogs as the window-position list of Setting.Ini sees them. Place and size are
// those of the client area, read and given back alike: a place or size read with the frame and
// given back without it would move or grow the window at every opening.

#include "framework/config/uIniWindowPositions.h"

class QWidget;

namespace qdl {

class WidgetWindow : public PlaceableWindow {
 public:
  enum class Kind {
    Window,       // a program window: sizeable within its limits, may get its own taskbar entry
    Dialog,       // a dialog: sizeable within its limits, maximisable only with the button
    FixedDialog,  // keeps its size; only its place is stored
  };

  WidgetWindow(QWidget* widget, Kind kind) : widget_(widget), kind_(kind) {}

  QString WindowName() const override;
  QRect Geometry() const override;
  bool IsSizeable() const override;
  bool HasMaximizeButton() const override;
  bool IsShowing() const override;
  bool IsMaximized() const override;
  bool IsNormalState() const override;
  QRect MonitorGeometry() const override;
  void MoveTo(const QPoint& topLeft) override;
  void ResizeTo(const QSize& size) override;
  void Maximize() override;
  void SetOwnTaskbarButton() override;

 private:
  QWidget* widget_;
  Kind kind_;
};

// For modal dialogs that are no TfmBase: places the dialog from its entry (call from its first
// show, so that a maximised entry can apply), and stores its place and size as it ends.
void restoreDialogPosition(QWidget* dialog);
void saveDialogBounds(QWidget* dialog);

}  // namespace qdl
