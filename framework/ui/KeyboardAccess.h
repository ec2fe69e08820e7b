#pragma once
// Keyboard access to a window: accelerators for menus that were written without them, and tool
// buttons that show their action's accelerator and exist only while the action does.

#include <QtCore/QString>

class QAction;
class QMenu;
class QMenuBar;
class QToolButton;
class QWidget;

namespace qdl {

// Gives every entry of the bar and of its menus (and their submenus) that has no accelerator
// one: the first letter of a word where free, else any free letter. Letters are free in their
// menu; on the bar also when not in `reserved` (the accelerators of the window's buttons, which
// Alt+letter reaches as well). Entries with an accelerator of their own keep it.
void assignMnemonics(QMenuBar* bar, const QString& reserved = {});
void assignMnemonics(QMenu* menu);

// The accelerator letters (lower case) of the window's visible and hidden buttons.
QString buttonMnemonics(const QWidget* window);

// The button runs the action, shows its caption with the accelerator (a tool button shows the
// caption without it and would not react to Alt+letter) and is there exactly while the action
// is visible, instead of showing a hidden action greyed out.
void showActionOnButton(QToolButton* button, QAction* action);

}  // namespace qdl
