#pragma once
// Handing a file or a mail to a desktop program (xdg-open, xdg-email) and waiting a moment for its
// answer: the helpers answer at once in a desktop session, and run the program in the foreground
// without one.

#include <QtCore/QString>
#include <QtCore/QStringList>

class QProcess;

namespace office {

// Starts `program` with `arguments` and waits until it ends or `waitMs` pass, as a job of the
// windows' runner (qdl::runCancellable): the windows keep painting meanwhile, what the user does
// waits, and after a moment a window offers "Abbrechen", which ends the wait as `waitMs` does.
// Returns the process, finished or still running (the caller owns it; deleting a running one would
// end the program it runs), or nullptr when it could not start (logged under `logLabel`).
QProcess* startHandOver(const QString& program, const QStringList& arguments, int waitMs,
                        const QString& logLabel);

}  // namespace office
