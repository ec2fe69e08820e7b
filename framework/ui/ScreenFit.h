#pragma once
// Windows fit the screen they open on. Where a window's panels need more room than the screen
// has, the panels that are too wide or too tall scroll instead (the innermost ones first, so
// that a wide filter row scrolls while the grid below keeps the window's width); the window is
// then no larger than the screen's free area and its frame lies inside it. Its title bar stays
// reachable, and a window shown maximised really is.

class QAbstractItemView;
class QPoint;
class QSize;
class QWidget;

namespace qdl {

// Lets the panels of the window scroll where it needs more room than its screen has, and
// limits its size to that room (a maximised window keeps the size of its state). Call before the
// window is shown; a window is fitted once.
void fitWindowToScreen(QWidget* window);
// Moves a shown window in normal state so that its frame lies inside its screen's free area.
void keepWindowOnScreen(QWidget* window);
// The client position nearest to `topLeft` at which the window's frame (its own, or the one a
// window manager is likely to give it before it is shown) starts inside its screen's free area:
// the title bar is never placed above or left of the screen.
QPoint clientPlaceOnScreen(const QWidget* window, const QPoint& topLeft);
// Widens the window of a list whose columns run past its right edge by what they lack, as far
// as its screen allows, and keeps it on the screen; a maximised window stays as it is, and so
// does one narrower than a list last left it: the user narrowed it, and that width stands.
void widenWindowForColumns(QAbstractItemView* view);
// Widens a window, as it first shows, for the columns of the lists on all its pages, the pages
// not shown as they would lay them out: a window keeps its width from page to page (within
// its screen), the lists' columns fitted before.
void widenWindowForPages(QWidget* window);
// The widget that holds a panel's controls: the panel, or the content of its scroll area where
// the panel was let scroll.
QWidget* panelContent(QWidget* panel);
// Fits every window and dialog as it is first shown, and keeps it on its screen.
void installScreenFit();
// Sizes a window of many rows to its share of the screen's free area (less a frame), at most
// `largest`: its first opening shows rows to work with, not the few of its layout's least
// size. A size stored with the window's place replaces it when the window is shown.
void sizeToScreenShare(QWidget* window, int percentWide, int percentHigh, const QSize& largest);
// The share every overview opens at: 90 % wide, 85 % high, at most 1400×900.
void sizeToOverviewShare(QWidget* window);

}  // namespace qdl
