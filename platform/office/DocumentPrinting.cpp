#include "platform/office/DocumentPrinting.h"

#include "platform/office/WordConversion.h"
#include "platform/office/uFileNames.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QUrl>

namespace office {

bool printDocument(const QString& path, int timeoutMs, QString* error) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  const QString program = libreOfficeProgram();
  if (program.isEmpty()) return fail(QString::fromUtf8(kLibreOfficePrintNeeded));
  // A profile of its own, so that a LibreOffice the user has open is not disturbed.
  const QString profile = makeTempFolder(QStringLiteral("lo"));
  if (profile.isEmpty())
    return fail(QStringLiteral("Kein privater temporärer Ordner für LibreOffice."));

  QProcess process;
  process.setProgram(program);
  process.setArguments(
      {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
       QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("-p"),
       QFileInfo(path).absoluteFilePath()});
  process.start();
  QString reason;
  bool failed = true;
  if (!process.waitForStarted()) {
    reason = process.errorString();
  } else if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    reason =
        QStringLiteral("LibreOffice hat nach %1 Sekunden nicht geantwortet.").arg(timeoutMs / 1000);
  } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    reason = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (reason.isEmpty())
      reason = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  } else {
    failed = false;
  }
  QDir(profile).removeRecursively();
  if (failed)
    return fail(QStringLiteral("Das Dokument %1 konnte nicht gedruckt werden: %2")
                    .arg(QDir::toNativeSeparators(path), reason));
  return true;
}

}  // namespace office
