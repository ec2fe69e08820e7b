#pragma once
// The shell's modal dialogs keep their place (and size) in the window-position list of
// Setting.Ini like the framework's windows: restored when first shown, stored when they end.

class QWidget;

namespace qdl {

// Places the dialog from its entry; call from its first show, so a maximised entry can apply.
void restoreDialogPosition(QWidget* dialog);
// Stores position and size (or the monitor's corner and "M" when maximised).
void saveDialogBounds(QWidget* dialog);

}  // namespace qdl
