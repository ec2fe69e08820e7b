/*
 * Starts a program on a throwaway user profile, waits for it and reports how it went. The call
 * blocks until the program ends, fails to start or exceeds the time-out, and the profile folder
 * goes in all three cases. A failed result is then turned into one sentence for the user, with the
 * details in the log.
 */
#include "base/uDebugLog.h"
#include "platform/office/LibreOfficeRun_p.h"
#include "platform/office/uFileNames.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QUrl>

#include <algorithm>

namespace office {

LibreOfficeRun runLibreOffice(const QString& program, const QStringList& arguments, int timeoutMs) {
  LibreOfficeRun run;
  const QString profile = makeTempFolder(QStringLiteral("lo"));
  if (profile.isEmpty()) {
    run.reason = QStringLiteral("Kein privater temporärer Ordner für LibreOffice.");
    return run;
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(
      QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--norestore")} +
      arguments);
  process.start();
  if (!process.waitForStarted()) {
    run.reason = process.errorString();
  } else if (!process.waitForFinished(timeoutMs)) {
    // kill only sends the signal; the second wait makes sure the process is gone before its
    // profile folder is removed below.
    process.kill();
    process.waitForFinished();
    run.timedOut = true;
    // A wait under a second still reads as a whole second, never "nach 0 Sekunden".
    run.reason = QStringLiteral("LibreOffice hat nach %1 Sekunden nicht geantwortet.")
                     .arg(std::max(1, (timeoutMs + 999) / 1000));
  } else {
    // Standard output counts only when standard error is blank after trimming.
    run.output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (run.output.isEmpty())
      run.output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    run.ended = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.ended) run.reason = run.output;
  }
  QDir(profile).removeRecursively();
  return run;
}

QString libreOfficeFailureText(const LibreOfficeRun& run, const QString& failed) {
  qdl::debugLog(QStringLiteral("LibreOffice"),
                failed + u' ' + (run.output.isEmpty() ? run.reason : run.output));
  // Only the time-out reason reaches the user; a start error, for instance, is just logged.
  return run.timedOut ? failed + u' ' + run.reason : failed;
}

}  // namespace office
