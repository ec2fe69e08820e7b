#include "platform/office/HandOver_p.h"

#include "base/uDebugLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtCore/QTimer>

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
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    timer.start(waitMs);
    if (process->state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  return process;
}

}  // namespace office
