/*
 * Finds the window that a new message or dialog should stand over. dialogOwner tries the active
 * modal window, then the active window, then the list of recent windows, and takes the first that
 * canOwn accepts. That list is fed by the focus changes trackDialogOwners follows and by
 * dialogOwner itself.
 */
#include "framework/ui/DialogOwner.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace dialogowner {
namespace {

// The windows in the order they were last active, the latest first.
QList<QPointer<QWidget>>& recentWindows() {
  // The guarded pointers turn null when a window is destroyed, so the list never keeps one alive
  // or dangling.
  static QList<QPointer<QWidget>> windows;
  return windows;
}

// A window a message may stand over: shown, not minimised, not a pop-up or a tooltip.
bool canOwn(const QWidget* window) {
  if (!window || !window->isVisible() || window->isMinimized()) return false;
  const Qt::WindowType type = window->windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

void noteActive(QWidget* window) {
  if (!window || !window->isWindow()) return;
  auto& windows = recentWindows();
  // Removing the old entry first keeps each window in the list once; destroyed windows go in the
  // same pass.
  windows.removeIf([window](const QPointer<QWidget>& seen) { return !seen || seen == window; });
  windows.prepend(window);
}

}  // namespace
}  // namespace dialogowner

namespace qdl {

using namespace dialogowner;

QWidget* dialogOwner() {
  if (QWidget* modal = QApplication::activeModalWidget(); canOwn(modal)) return modal;
  if (QWidget* active = QApplication::activeWindow(); canOwn(active)) {
    noteActive(active);
    return active;
  }
  for (const QPointer<QWidget>& window : recentWindows())
    if (canOwn(window)) return window;
  return nullptr;
}

void trackDialogOwners() {
  static bool tracking = false;
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  // Without an application the flag stays unset, so a later call can still connect.
  if (tracking || !application) return;
  tracking = true;
  QObject::connect(application, &QGuiApplication::focusWindowChanged, application,
                   [](QWindow* focused) {
                     if (!focused) return;
                     // The focus signal names a QWindow, so the widget is found through its window
                     // handle; without a match the list stays as it is.
                     for (QWidget* window : QApplication::topLevelWidgets())
                       if (window->windowHandle() == focused) return noteActive(window);
                   });
}

}  // namespace qdl
