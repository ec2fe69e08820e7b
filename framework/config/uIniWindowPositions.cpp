/*
 * Converts between a window's geometry and a comma-separated text held under its name in the list
 * from windowPositionList(). Restoring looks up the text, parses it into optional fields, then
 * moves the window and, if it is sizeable, maximises or resizes it; without an entry the window is
 * centred. The two save functions write the same format back. The shared screen layout supplies
 * the desktop bounds and the monitors for centring, so setScreenLayout() has to run before a
 * restore that should use them.
 */
#include "framework/config/uIniWindowPositions.h"

#include "base/uDebugLog.h"
#include "framework/config/uIniFiles.h"

#include <QtCore/QStringList>

namespace {
std::shared_ptr<qdl::ScreenLayout>& Layout() {
  static std::shared_ptr<qdl::ScreenLayout> layout;
  return layout;
}

// Without a layout this is an empty rectangle, which callers take as "bounds unknown" and so skip
// their range checks.
QRect Desktop() { return Layout() ? Layout()->DesktopGeometry() : QRect(); }

// Half-open range: with first 0 and span 1920, 1919 is inside and 1920 is outside.
bool Outside(int value, int first, int span) { return value < first || value >= first + span; }

void CentreOn(qdl::PlaceableWindow& window, const QRect& monitor) {
  if (monitor.isEmpty()) return;
  const QRect geometry = window.Geometry();
  window.MoveTo({monitor.left() + (monitor.width() - geometry.width()) / 2,
                 monitor.top() + (monitor.height() - geometry.height()) / 2});
}

void PlaceFromEntry(qdl::PlaceableWindow& window, const qdl::WindowEntry& entry) {
  const QRect desktop = Desktop();
  // Both coordinates are needed; if either is unknown the window stays where it is.
  if (entry.Left && entry.Top) {
    int left = *entry.Left;
    int top = *entry.Top;
    const QRect geometry = window.Geometry();
    if (!desktop.isEmpty()) {
      if (Outside(left, desktop.left(), desktop.width()))
        left = (desktop.width() - geometry.width()) / 2;
      if (Outside(top, desktop.top(), desktop.height()))
        top = (desktop.height() - geometry.height()) / 2;
    }
    window.MoveTo({left, top});
  }
  if (!window.IsSizeable()) return;
  bool maximized = entry.Maximized && window.HasMaximizeButton();
  if (maximized) {
    if (window.IsShowing()) {
      window.Maximize();
    } else {
      qdl::debugLog(QStringLiteral("RestoreWindowPosition"),
                    QStringLiteral("GetWindowPosition muss im FormShow aufgerufen werden"));
      maximized = false;
    }
  }
  // Geometry is read again because the move above may have changed it. The comparison is strict:
  // at left 100 on a desktop from 0 to 1920, width 1819 is accepted and 1820 leaves the size
  // unchanged.
  if (entry.Width && entry.Height && !maximized) {
    const QRect geometry = window.Geometry();
    if (desktop.isEmpty() || (geometry.left() + *entry.Width < desktop.left() + desktop.width() &&
                              geometry.top() + *entry.Height < desktop.top() + desktop.height()))
      window.ResizeTo({*entry.Width, *entry.Height});
  }
}
}  // namespace

namespace qdl {

void setScreenLayout(std::shared_ptr<ScreenLayout> layout) { Layout() = std::move(layout); }

WindowEntry parseWindowEntry(const QString& entry) {
  WindowEntry result;
  std::optional<int>* numbers[] = {&result.Left, &result.Top, &result.Width, &result.Height};
  int taken = 0;
  for (const QString& field : entry.split(u',')) {
    const QString text = field.trimmed();
    if (text.compare(QStringLiteral("M"), Qt::CaseInsensitive) == 0) {
      result.Maximized = true;
      break;
    }
    // Further numbers are skipped rather than ending the loop, so a later "M" is still found.
    if (taken == 4) continue;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok) *numbers[taken] = value;
    // Counts unreadable fields too, keeping the rest in position: "10,x,300,200" leaves Top unset
    // and still gives Width 300.
    ++taken;
  }
  return result;
}

}  // namespace qdl

void RestoreWindowPosition(qdl::PlaceableWindow& window) {
  const QStringList* list = qdl::windowPositionList();
  if (!list) return;
  const QString entry = qdl::iniListValue(*list, window.WindowName());
  if (!entry.isEmpty()) {
    PlaceFromEntry(window, qdl::parseWindowEntry(entry));
  } else if (Layout()) {
    const QRect mainMonitor = Layout()->MainWindowMonitor();
    CentreOn(window, mainMonitor.isEmpty() ? Layout()->PrimaryMonitor() : mainMonitor);
  }
  if (TaskbarButtonPerWindow()) window.SetOwnTaskbarButton();
}

void SaveWindowPosition(const qdl::PlaceableWindow& window) {
  QStringList* list = qdl::windowPositionList();
  // A maximised or minimised window leaves its entry untouched, so its last normal position
  // survives.
  if (!list || !window.IsNormalState()) return;
  const QRect geometry = window.Geometry();
  qdl::setIniListValue(*list, window.WindowName(),
                       QStringLiteral("%1,%2").arg(geometry.left()).arg(geometry.top()));
}

void SaveWindowBounds(const qdl::PlaceableWindow& window) {
  QStringList* list = qdl::windowPositionList();
  if (!list) return;
  const QRect monitor = window.MonitorGeometry();
  const QRect geometry = window.Geometry();
  // With an unknown monitor even a maximised window is stored by its plain geometry, without "M".
  if (window.IsMaximized() && window.HasMaximizeButton() && !monitor.isEmpty())
    qdl::setIniListValue(*list, window.WindowName(),
                         QStringLiteral("%1,%2,M").arg(monitor.left()).arg(monitor.top()));
  else
    qdl::setIniListValue(*list, window.WindowName(),
                         QStringLiteral("%1,%2,%3,%4")
                             .arg(geometry.left())
                             .arg(geometry.top())
                             .arg(geometry.width())
                             .arg(geometry.height()));
}
