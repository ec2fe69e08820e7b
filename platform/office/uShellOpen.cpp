#include "platform/office/uShellOpen.h"

#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "platform/office/HandOver_p.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QDesktopServices>

namespace office {

namespace {
ShellOpenHandler& handlerFunction() {
  static ShellOpenHandler handler;
  return handler;
}

// xdg-open fails within a second or two when no program takes the file; in a desktop session it
// returns at once, without one it runs the program in the foreground and is left running.
int& openHandOverWaitMs() {
  static int wait = 3000;
  return wait;
}

bool openSucceeded(const QProcess& process) {
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void logOpenFailure(QProcess& process, const QString& path) {
  qdl::debugLog(QStringLiteral("ShellOpen"),
                QStringLiteral("xdg-open Fehler %1 für %2: %3")
                    .arg(process.exitCode())
                    .arg(path, QString::fromLocal8Bit(process.readAll()).trimmed()));
}

// Hands a local file or a web address to xdg-open and watches its answer, which
// QDesktopServices does not give (it only says whether xdg-open started): without a browser a
// web address would otherwise come to nothing without a word. Without xdg-open the desktop
// services decide.
bool openWithXdgOpen(const QUrl& url) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (program.isEmpty()) return QDesktopServices::openUrl(url);
  const bool local = url.isLocalFile();
  const QString path = local ? url.toLocalFile() : url.toString();
  QProcess* process =
      startHandOver(program, {path}, openHandOverWaitMs(), QStringLiteral("ShellOpen"));
  if (!process) return false;
  if (process->state() != QProcess::NotRunning) {
    // The program runs in the foreground of xdg-open; deleting the QProcess would end it. A late
    // failure still reaches the user.
    QObject::connect(process, &QProcess::finished, process, [process, path, local] {
      if (!openSucceeded(*process)) {
        logOpenFailure(*process, path);
        qdl::messageDlg(local ? noProgramText(path) : noBrowserText(path),
                        qdl::MsgDlgType::mtWarning, qdl::mbOK);
      }
      process->deleteLater();
    });
    return true;
  }
  const bool ok = openSucceeded(*process);
  if (!ok) logOpenFailure(*process, path);
  delete process;
  return ok;
}

bool isWebAddress(const QUrl& url) {
  return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

}  // namespace

void setShellOpenHandler(ShellOpenHandler handler) { handlerFunction() = std::move(handler); }

QUrl shellTargetUrl(const QString& target) {
  const QFileInfo file(target);
  if (file.isAbsolute() || file.exists()) return QUrl::fromLocalFile(file.absoluteFilePath());
  const QUrl url(target, QUrl::StrictMode);
  // One letter before ":" is a Windows drive, not a scheme.
  if (url.isValid() && url.scheme().size() > 1) return url;
  if (target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
    return QUrl(QStringLiteral("http://") + target, QUrl::StrictMode);
  return QUrl::fromLocalFile(file.absoluteFilePath());
}

void shellOpenUrl(const QUrl& url) { shellOpenDocument(url); }

void setOpenHandOverWait(int milliseconds) { openHandOverWaitMs() = milliseconds; }

QString noBrowserText(const QString& address) {
  return QStringLiteral(
             "Die Adresse %1 konnte mit keinem Programm geöffnet werden. Bitte öffnen Sie sie "
             "in einem Browser.")
      .arg(address);
}

QString noProgramText(const QString& path) {
  return QStringLiteral(
             "Die Datei %1 konnte mit keinem Programm geöffnet werden. Bitte "
             "öffnen Sie sie mit einem Programm für diese Art von Dateien.")
      .arg(path);
}

bool shellOpenDocument(const QUrl& url) {
  if (url.isEmpty()) return false;
  const auto& handler = handlerFunction();
  const bool opened = handler             ? handler(url)
                      : url.isLocalFile() || isWebAddress(url) ? openWithXdgOpen(url)
                                                               : QDesktopServices::openUrl(url);
  if (!opened) qdl::debugLog(QStringLiteral("ShellOpen"), url.toString());
  return opened;
}

}  // namespace office

void ShellOpen(const QString& Target) {
  if (Target.isEmpty()) return;
  office::shellOpenUrl(office::shellTargetUrl(Target));
}
