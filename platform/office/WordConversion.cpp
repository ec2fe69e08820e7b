#include "platform/office/WordConversion.h"

#include "platform/office/uFileNames.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>

namespace office {

bool isLegacyWordFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  return suffix.compare(u"doc", Qt::CaseInsensitive) == 0 ||
         suffix.compare(u"dot", Qt::CaseInsensitive) == 0;
}

QString libreOfficeProgram() {
  QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (program.isEmpty()) program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
  return program;
}

QString convertToDocx(const QString& path, const QString& outputFolder, int timeoutMs,
                      QString* error) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return QString();
  };
  const QString program = libreOfficeProgram();
  if (program.isEmpty()) return fail(QString::fromUtf8(kLibreOfficeNeeded));
  const QString profile = makeTempFolder(QStringLiteral("lo"));
  if (profile.isEmpty())
    return fail(QStringLiteral("Kein privater temporärer Ordner für LibreOffice."));

  const QFileInfo source(path);
  const QString target =
      QDir(outputFolder).filePath(source.completeBaseName() + QStringLiteral(".docx"));
  QFile::remove(target);
  QProcess process;
  process.setProgram(program);
  process.setArguments(
      {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
       QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
       QStringLiteral("docx"), QStringLiteral("--outdir"), outputFolder,
       source.absoluteFilePath()});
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
  } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
             !QFileInfo::exists(target)) {
    reason = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (reason.isEmpty())
      reason = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  } else {
    failed = false;
  }
  QDir(profile).removeRecursively();
  if (failed)
    return fail(QStringLiteral("Das Dokument %1 konnte nicht umgewandelt werden: %2")
                    .arg(QDir::toNativeSeparators(path), reason));
  return target;
}

}  // namespace office
