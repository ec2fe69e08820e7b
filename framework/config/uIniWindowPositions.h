#pragma once
// Window positions kept per form name in Setting.Ini [Fensterpositionen]: "left,top" for a form
// that keeps its position only, "left,top,width,height" for one that keeps its size, and
// "left,top,M" (the monitor's corner) for a maximised one. The data framework links no widgets:
// the form framework hands its windows and screens in through the two interfaces below.

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace qdl {

class PlaceableWindow {
 public:
  virtual ~PlaceableWindow() = default;
  virtual QString WindowName() const = 0;
  virtual QRect Geometry() const = 0;
  // Sizeable border or sizeable tool window.
  virtual bool IsSizeable() const = 0;
  virtual bool HasMaximizeButton() const = 0;
  virtual bool IsShowing() const = 0;
  virtual bool IsMaximized() const = 0;
  virtual bool IsNormalState() const = 0;
  // The monitor the window is on; an empty rectangle when unknown.
  virtual QRect MonitorGeometry() const = 0;
  virtual void MoveTo(const QPoint& topLeft) = 0;
  virtual void ResizeTo(const QSize& size) = 0;
  virtual void Maximize() = 0;
  virtual void SetOwnTaskbarButton() = 0;
};

class ScreenLayout {
 public:
  virtual ~ScreenLayout() = default;
  // The span of all monitors.
  virtual QRect DesktopGeometry() const = 0;
  // The monitor of the application's main window; empty when there is none.
  virtual QRect MainWindowMonitor() const = 0;
  virtual QRect PrimaryMonitor() const = 0;
};

// One parsed entry: at most four numbers; a field "M" marks the form maximised and ends the
// parsing; a field that is no number leaves its value unknown.
struct WindowEntry {
  std::optional<int> Left, Top, Width, Height;
  bool Maximized = false;
};
WindowEntry parseWindowEntry(const QString& entry);

void setScreenLayout(std::shared_ptr<ScreenLayout> layout);

}  // namespace qdl

// Places the window from its entry (call when it is shown); without an entry it is centred on
// the main window's monitor. Does nothing while the layout lists are not loaded.
void RestoreWindowPosition(qdl::PlaceableWindow& window);
// Stores "left,top" of a window in normal state.
void SaveWindowPosition(const qdl::PlaceableWindow& window);
// Stores position and size, or the monitor's corner and "M" for a maximised window.
void SaveWindowBounds(const qdl::PlaceableWindow& window);
