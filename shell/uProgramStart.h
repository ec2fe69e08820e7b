#pragma once
// The program block: splash, data module with the whole start-up, then either the main window
// and the message loop or the end of the program; at the end the main window goes (storing its
// place) before the data module shuts down.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

class QMainWindow;
class TdmDaten;

namespace qdl {

// Whether the program ends as soon as its main window has been shown.
enum class AfterShown { RunLoop, Quit };

struct ProgramStart {
  // A server database named on the command line instead of the database list.
  std::optional<db::ConnectionParams> database;
  AfterShown afterShown = AfterShown::RunLoop;
  // When set, the shown main window is saved there as PNG and described on standard output
  // (describeMainWindow) before the program ends.
  QString screenshotFile;
  // Runs on the data module before its start-up (steps replaced by tests).
  std::function<void(TdmDaten&)> prepareDataModule;
};

// The schemas, record classes and windows of the program's parts, registered once per run, and
// the program's hooks into the framework (help texts, the dues' posting, stored grid layouts,
// the shell's services), put in place at every call: a test that runs the program puts the
// framework's own back afterwards, so the process's next case meets what it set up itself.
void registerProgramParts();
// The program's title, the main window's caption.
QString applicationTitle();
// The program's main window, not yet shown.
std::unique_ptr<QMainWindow> createMainWindow();
// "caption: ...", then "menu: ..." for each menu of the menu bar (caption without accelerator
// marks) and "button: ..." for each button of the button bar (panel paButtons) with its action,
// followed by "button text: ..." (its caption as shown) and, where the button is narrower than
// its caption needs, "button cut: ...".
QStringList describeMainWindow(const QMainWindow& window);
// Runs the program and returns its exit code: non-zero, without a main window, when the
// start-up failed.
int runProgram(const ProgramStart& start);

// A request to end from outside (SIGTERM, SIGINT), called on the GUI thread: with the main
// window running the program ends in order as after "Ende"; during the start, which holds
// nothing of the user's yet, the process ends at once with 128 + SIGTERM.
void requestTermination();

}  // namespace qdl
