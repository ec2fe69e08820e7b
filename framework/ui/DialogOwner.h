#pragma once
// The window a message or a window opened now belongs to. Qt's active window is not it at
// every moment: a window manager moves the focus back only after a closed window (a progress
// window, an earlier message) is gone, and until then the active window is that hidden one or
// none, and a box parented there opened at the screen's top-left corner.

class QWidget;

namespace qdl {

// The modal window on top, else the window last active that is still shown; none before any
// window was shown.
QWidget* dialogOwner();
// Follows the windows as they become active (start-up of the program with a window).
void trackDialogOwners();

}  // namespace qdl
