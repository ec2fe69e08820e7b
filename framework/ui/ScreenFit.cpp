#include "framework/ui/ScreenFit.h"

#include "base/PostedCall.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>

// Named as well, so that the unity build's neighbours in one unit never meet these helpers.
namespace screenfit {
namespace {

const char* const kFitted = "qdlScreenFitted";
// The width a shown window had when a list last widened it (or found it wide enough): a window
// narrower than that was narrowed since, by the user, and keeps the width he chose.
const char* const kWidenedTo = "qdlWidenedTo";
// Set while a shown window's return onto the screen waits in the event queue.
const char* const kKeepQueued = "qdlKeepOnScreenQueued";

// The frame a window manager puts around a window before it has said how large it is: a title
// bar and thin borders.
constexpr int kFrameWidth = 2 * 4;
constexpr int kFrameHeight = 32 + 4;
// The least a scrolling panel keeps of its width or height.
constexpr int kLeastRoom = 80;

QRect freeArea(const QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QMargins frameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  if (window->testAttribute(Qt::WA_WState_Created) && frame != client)
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
  return {kFrameWidth / 2, kFrameHeight - kFrameWidth / 2, kFrameWidth / 2, kFrameWidth / 2};
}

// The client area a window may take on its screen.
QSize clientRoom(const QWidget* window) {
  const QRect area = freeArea(window);
  if (area.isEmpty()) return {};
  const QMargins frame = frameMargins(window);
  return {area.width() - frame.left() - frame.right(),
          area.height() - frame.top() - frame.bottom()};
}

bool fits(const QSize& size, const QSize& room) {
  return size.width() <= room.width() && size.height() <= room.height();
}

QSize neededSize(QWidget* widget) {
  if (QLayout* layout = widget->layout()) {
    layout->invalidate();
    layout->activate();
  }
  // A window's minimum is the one its layout set, which it sets anew when activated.
  if (widget->isWindow()) return widget->minimumSizeHint();
  return widget->minimumSizeHint().expandedTo(widget->minimumSize());
}

// A panel whose content may scroll: a plain container with a layout, not a control.
bool isPanel(const QWidget* widget) {
  return widget->layout() && !widget->isWindow() &&
         !qobject_cast<const QAbstractScrollArea*>(widget) &&
         !qobject_cast<const QTabWidget*>(widget) && !qobject_cast<const QStackedWidget*>(widget);
}

// A panel that scrolls only up and down follows its content's width: controls that grow after
// the window was fitted (names read into labels, lists fitted to their rows, longer texts) widen
// it as far as the window can still grow on its screen, instead of making it scroll sideways.
class FollowContentWidth : public QObject {
 public:
  FollowContentWidth(QScrollArea* scroll, int bar, bool capped)
      : QObject(scroll), scroll_(scroll), bar_(bar), capped_(capped) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A hidden page's controls only count once it shows.
    if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) &&
        watched == scroll_->widget())
      follow();
    return false;
  }

 private:
  void follow() {
    const QWidget* window = scroll_->window();
    const int spare = std::max(0, clientRoom(window).width() - window->width());
    const int width =
        std::min(scroll_->width() + spare, scroll_->widget()->minimumSizeHint().width() + bar_);
    if (width <= scroll_->minimumWidth()) return;
    scroll_->setMinimumWidth(width);
    if (capped_) scroll_->setMaximumWidth(width);
    for (QWidget* widget = scroll_; widget && !widget->isWindow(); widget = widget->parentWidget())
      widget->updateGeometry();
  }

  QScrollArea* scroll_;
  int bar_;
  bool capped_;
};

QString scrollName(const QWidget* panel) { return panel->objectName() + QStringLiteral("Scroll"); }

// The panel's content moves into a scroll area that fills the panel; the panel itself stays
// (pages keep their place in the page control, code that names them keeps finding them).
void letScroll(QWidget* panel, const QSize& room) {
  const QSize needed = panel->minimumSizeHint();
  auto* scroll = new QScrollArea(panel);
  scroll->setObjectName(scrollName(panel));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // Made inside the window, so that the controls that move keep their place in the tab order.
  auto* content = new QWidget(panel);
  content->setObjectName(panel->objectName() + QStringLiteral("Content"));
  content->setLayout(panel->layout());  // takes the layout and the controls it holds
  for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child == scroll || child == content || child->isWindow()) continue;
    // Controls placed by hand go along, where they were.
    const bool shown = !child->isHidden();
    const QPoint place = child->pos();
    child->setParent(content);
    child->move(place);
    child->setVisible(shown);
  }
  scroll->setWidget(content);
  auto* box = new QVBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(scroll);
  // The direction that fits keeps its room, with the scroll bar of the other direction.
  const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
  const bool wide = needed.width() > room.width();
  const bool tall = needed.height() > room.height();
  // It grows where its content grew, no further: a scroll area would expand both ways.
  const Qt::Orientations grows = content->layout()->expandingDirections();
  scroll->setSizePolicy(
      grows.testFlag(Qt::Horizontal) ? QSizePolicy::Expanding : QSizePolicy::Preferred,
      grows.testFlag(Qt::Vertical) ? QSizePolicy::Expanding : QSizePolicy::Preferred);
  if (wide && !tall) {
    scroll->setMinimumHeight(needed.height() + bar);
    if (!grows.testFlag(Qt::Vertical)) scroll->setMaximumHeight(needed.height() + bar);
  } else if (tall && !wide) {
    const bool capped = !grows.testFlag(Qt::Horizontal);
    scroll->setMinimumWidth(needed.width() + bar);
    if (capped) scroll->setMaximumWidth(needed.width() + bar);
    content->installEventFilter(new FollowContentWidth(scroll, bar, capped));
  }
  // The layouts above keep the panel's former size until told.
  for (QWidget* widget = panel; widget && !widget->isWindow(); widget = widget->parentWidget())
    widget->updateGeometry();
}

bool canShrink(const QWidget* part) {
  return isPanel(part) || qobject_cast<const QTabWidget*>(part) ||
         qobject_cast<const QStackedWidget*>(part);
}

QSize excessOf(const QSize& needed, const QSize& room) {
  return {std::max(0, needed.width() - room.width()), std::max(0, needed.height() - room.height())};
}

void shrink(QWidget* widget, const QSize& room);

// The parts of `widget` give up what it needs beyond `room`: the pages of a page control all of
// it (beside the tabs), the parts of a panel each as much as it can.
void shrinkParts(QWidget* widget, const QSize& room) {
  const QSize needed = neededSize(widget);
  QList<QWidget*> pages;
  if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    for (int i = 0; i < tabs->count(); ++i) pages << tabs->widget(i);
  } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
    for (int i = 0; i < stack->count(); ++i) pages << stack->widget(i);
  }
  if (!pages.isEmpty()) {
    QSize largest(0, 0);
    for (QWidget* page : pages) largest = largest.expandedTo(neededSize(page));
    const QSize chrome = needed - largest;
    const QSize pageRoom(room.width() - std::max(0, chrome.width()),
                         room.height() - std::max(0, chrome.height()));
    for (QWidget* page : pages) shrink(page, pageRoom);
    return;
  }
  const QSize excess = excessOf(needed, room);
  for (QWidget* part : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (part->isWindow() || part->isHidden() || !canShrink(part)) continue;
    // A part that cannot give up the excess in one direction (a button row) keeps its size
    // that way.
    const QSize partNeeded = neededSize(part);
    QSize partRoom = partNeeded;
    if (excess.width() > 0 && partNeeded.width() - excess.width() >= kLeastRoom)
      partRoom.setWidth(partNeeded.width() - excess.width());
    if (excess.height() > 0 && partNeeded.height() - excess.height() >= kLeastRoom)
      partRoom.setHeight(partNeeded.height() - excess.height());
    if (partRoom == partNeeded) continue;
    shrink(part, partRoom);
  }
}

// Lets the panels of `widget` scroll, innermost first, until it needs no more than `room`.
void shrink(QWidget* widget, const QSize& room) {
  if (fits(neededSize(widget), room)) return;
  shrinkParts(widget, room);
  if (!isPanel(widget) || fits(neededSize(widget), room)) return;
  letScroll(widget, room);
}

class ScreenFitFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
      KeepOnScreenLater(static_cast<QWidget*>(watched), *event);
      return false;
    }
    if (event->type() != QEvent::Show) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::WindowType type = widget->windowType();
    if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog)) return false;
    qdl::fitWindowToScreen(widget);
    // Once the window is placed and its frame is known.
    qdl::postCall(widget,
                  [window = QPointer<QWidget>(widget)] { qdl::keepWindowOnScreen(window); });
    return false;
  }

 private:
  // A shown window that grew past its screen's edge after it was placed (its lists filled,
  // its pages laid out), or that a window manager put with its title bar above the screen,
  // comes back onto the screen; a window the user moves elsewhere stays where he puts it, also
  // partly past a side of the screen (its title bar is still there to grab).
  static void KeepOnScreenLater(QWidget* widget, const QEvent& event) {
    if (!widget->isWindow() || !widget->isVisible() || !widget->property(kFitted).toBool() ||
        widget->property(kKeepQueued).toBool())
      return;
    const QRect area = freeArea(widget);
    const QRect frame = widget->frameGeometry();
    if (area.isEmpty()) return;
    const bool titleBarOff = frame.top() < area.top();
    const bool grownOff =
        event.type() == QEvent::Resize && !event.spontaneous() && !area.contains(frame);
    if (!titleBarOff && !grownOff) return;
    widget->setProperty(kKeepQueued, true);
    qdl::postCall(widget, [window = QPointer<QWidget>(widget)] {
      if (!window) return;
      window->setProperty(kKeepQueued, false);
      qdl::keepWindowOnScreen(window);
    });
  }
};

QHeaderView* headerOf(QAbstractItemView* view) {
  if (auto* tree = qobject_cast<QTreeView*>(view))
    return tree->isHeaderHidden() ? nullptr : tree->header();
  if (auto* table = qobject_cast<QTableView*>(view)) return table->horizontalHeader();
  return nullptr;
}

// What the columns of a list lack of the width it has; a list not shown as its page laid it out
// last, with a scroll bar where its rows are more than its height shows.
int lackingWidth(QAbstractItemView* view) {
  const int columns = headerOf(view)->length();
  if (view->isVisible()) return columns - view->viewport()->width();
  const QAbstractItemModel* model = view->model();
  const int rows = model ? model->rowCount(view->rootIndex()) : 0;
  const bool bar = rows > 0 && rows * view->sizeHintForRow(0) > view->height();
  return columns -
         (view->width() - 2 * view->frameWidth() -
          (bar ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) : 0));
}

// A window in normal state that no list has left wider than the user made it since.
bool widens(const QWidget* window) {
  if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
    return false;
  const QVariant widenedTo = window->property(kWidenedTo);
  return !widenedTo.isValid() || window->width() >= widenedTo.toInt();
}

// Widens the window until `lacking` says its lists lack nothing, as far as its screen allows.
void widenWindowBy(QWidget* window, const std::function<int()>& lacking) {
  // A list gets a share of what the window grows where others beside it grow too.
  for (int round = 0; round < 3; ++round) {
    const int missing = lacking();
    const int width = std::min(clientRoom(window).width(), window->width() + missing);
    if (missing <= 0 || width <= window->width()) break;
    window->resize(width, window->height());
    if (QLayout* layout = window->layout()) layout->activate();
  }
  qdl::keepWindowOnScreen(window);
  if (window->isVisible()) window->setProperty(kWidenedTo, window->width());
}

}  // namespace
}  // namespace screenfit

namespace qdl {

using namespace screenfit;

void fitWindowToScreen(QWidget* window) {
  if (!window || window->property(kFitted).toBool()) return;
  window->setProperty(kFitted, true);
  const QSize room = clientRoom(window);
  if (room.isEmpty()) return;
  // Controls on hidden pages that changed since their layout last ran did not tell it: measured
  // as they are now, a page control asks for its widest page.
  for (QLayout* layout : window->findChildren<QLayout*>()) layout->invalidate();
  if (!fits(neededSize(window), room)) shrinkParts(window, room);
  // A maximised window (a preview) has its size from its state: resized, it lost the state.
  if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QSize needed = neededSize(window);
  const QSize size = window->size().boundedTo(room).expandedTo(needed);
  if (size != window->size()) window->resize(size);
}

QPoint clientPlaceOnScreen(const QWidget* window, const QPoint& topLeft) {
  const QRect area = freeArea(window);
  if (area.isEmpty()) return topLeft;
  const QRect room = area.marginsRemoved(frameMargins(window));
  // Only the left and top edges: the size may still change (a stored size comes after the
  // place), and keepWindowOnScreen brings the rest onto the screen once the window shows.
  return {std::max(topLeft.x(), room.left()), std::max(topLeft.y(), room.top())};
}

void keepWindowOnScreen(QWidget* window) {
  if (!window || !window->isVisible() ||
      (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
    return;
  const QRect area = freeArea(window);
  if (area.isEmpty()) return;
  const QMargins frame = frameMargins(window);
  QRect client = window->geometry();
  const QRect room = area.marginsRemoved(frame);
  if (client.width() > room.width() || client.height() > room.height())
    client.setSize(client.size().boundedTo(room.size()).expandedTo(neededSize(window)));
  client.moveLeft(std::clamp(client.left(), room.left(),
                             std::max(room.left(), room.right() - client.width() + 1)));
  client.moveTop(std::clamp(client.top(), room.top(),
                            std::max(room.top(), room.bottom() - client.height() + 1)));
  if (client != window->geometry()) window->setGeometry(client);
}

void widenWindowForColumns(QAbstractItemView* view) {
  QWidget* window = view->window();
  if (!headerOf(view) || window == view || !widens(window)) return;
  widenWindowBy(window, [view] { return lackingWidth(view); });
}

void widenWindowForPages(QWidget* window) {
  if (!widens(window)) return;
  widenWindowBy(window, [window] {
    int lacking = 0;
    for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
      QWidget* shown = pages->currentWidget();
      if (!shown || !pages->isVisibleTo(window)) continue;
      for (int index = 0; index < pages->count(); ++index) {
        QWidget* page = pages->widget(index);
        if (!pages->isTabVisible(index)) continue;
        // A page not shown has its controls laid out as the window would show it.
        if (page != shown && page->layout())
          page->layout()->setGeometry(QRect(QPoint(), shown->size()));
        for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>())
          if (view->isVisibleTo(page) && headerOf(view))
            lacking = std::max(lacking, lackingWidth(view));
      }
    }
    return lacking;
  });
}

void sizeToScreenShare(QWidget* window, int percentWide, int percentHigh, const QSize& largest) {
  const QSize room = clientRoom(window);
  if (room.isEmpty()) return;
  window->resize(QSize(room.width() * percentWide / 100, room.height() * percentHigh / 100)
                     .boundedTo(largest));
}

void sizeToOverviewShare(QWidget* window) { sizeToScreenShare(window, 90, 85, QSize(1400, 900)); }

QWidget* panelContent(QWidget* panel) {
  const auto* scroll =
      panel->findChild<QScrollArea*>(scrollName(panel), Qt::FindDirectChildrenOnly);
  return scroll && scroll->widget() ? scroll->widget() : panel;
}

void installScreenFit() {
  static QPointer<ScreenFitFilter> filter;
  if (filter || !QCoreApplication::instance()) return;
  filter = new ScreenFitFilter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace qdl
