#pragma once
// A style's standard icon that is made when it is first drawn: the style reads and decodes every
// size of its image files when the icon is made, and most of the main window's icons stand in
// menus that the start does not open.

#include <QtGui/QIcon>
#include <QtWidgets/QStyle>

namespace qdl {

// The application style's `which`, made on first use (never a null icon).
QIcon deferredStandardIcon(QStyle::StandardPixmap which);

}  // namespace qdl
