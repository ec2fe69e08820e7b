#pragma once
// F1 in a window: the help text of the focused control, or of the window, opens in its editor.

#include <QtCore/QString>

namespace db {
class Connection;
}

namespace qdl {

// Opens the help text of a window's component modally: for editing when the operator has the
// change right for help texts, else read-only. A component without a help row gets an empty one
// first, but only when the operator may create and change help texts; otherwise the editor
// shows the window's help read-only and nothing is written.
void showHelpText(const QString& formName, const QString& componentName,
                  db::Connection* connection = nullptr);

// Makes F1 of the base form open the help texts (showHelpText on the default connection).
void installHelpTexts();

}  // namespace qdl
