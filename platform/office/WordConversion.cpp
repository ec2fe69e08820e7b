/*
 * Turns an old Word document into a .docx through one blocking LibreOffice run. The program is
 * looked up first, then an earlier result is deleted, and success needs both a good exit and a new
 * file. Failures leave through one lambda that fills the optional error text and returns an empty
 * path.
 */
#include "platform/office/WordConversion.h"

#include "platform/office/LibreOfficeRun_p.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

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
  const QFileInfo source(path);
  // LibreOffice picks the output name itself, so this must match its rule: only the last extension
  // is replaced, "a.b.doc" giving "a.b.docx".
  const QString target =
      QDir(outputFolder).filePath(source.completeBaseName() + QStringLiteral(".docx"));
  // A file left from an earlier conversion would otherwise pass the existence check below.
  QFile::remove(target);
  const LibreOfficeRun run = runLibreOffice(
      program,
      {QStringLiteral("--convert-to"), QStringLiteral("docx"), QStringLiteral("--outdir"),
       outputFolder, source.absoluteFilePath()},
      timeoutMs);
  // LibreOffice can exit with code 0 without having written a document, so the file is checked
  // too.
  if (!run.ended || !QFileInfo::exists(target))
    return fail(libreOfficeFailureText(
        run, QStringLiteral("Das Dokument %1 konnte nicht in das Format .docx umgewandelt werden; "
                            "bitte öffnen Sie es in einem Textprogramm und speichern Sie es als "
                            ".docx.")
                 .arg(QDir::toNativeSeparators(path))));
  return target;
}

}  // namespace office
