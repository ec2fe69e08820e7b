#include "platform/office/HandOver_p.h"

#include "base/CancellableWork.h"
#include "base/uDebugLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>

namespace office {

QProcess* startHandOver(const QString& program, const QStringList& arguments, int waitMs,
                        const QString& logLabel) {
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments(arguments);
  process->setProcessChannelMode(QProcess::MergedChannels);
  process->start();
  if (!process->waitForStarted()) {
    qdl::debugLog(logLabel, process->errorString());
    delete process;
    return nullptr;
  }
  if (!QCoreApplication::instance()) {
    process->waitForFinished(waitMs);
  } else {
    // "Abbrechen" ends the wait as its bound does: the program goes on, the caller still gets it.
    QElapsedTimer waited;
    waited.start();
    bool stopped = false;
    qdl::runCancellable(
        QStringLiteral("Es wird auf die Antwort des aufgerufenen Programms gewartet …"),
        qdl::CancellableWait{[&] {
                               return stopped || process->state() == QProcess::NotRunning ||
                                      waited.hasExpired(waitMs);
                             },
                             [&stopped] { stopped = true; }});
  }
  return process;
}

}  // namespace office
