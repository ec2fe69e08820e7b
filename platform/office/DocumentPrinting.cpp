/*
 * Prints a document by running LibreOffice with -p on its absolute path, and turns a missing
 * program or a run that did not end into a German reason.
 */
#include "platform/office/DocumentPrinting.h"

#include "platform/office/LibreOfficeRun_p.h"
#include "platform/office/WordConversion.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace office {

bool printDocument(const QString& path, int timeoutMs, QString* error) {
  // Lets a failing exit set the reason and return false in one step; `error` may be null.
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  const QString program = libreOfficeProgram();
  if (program.isEmpty()) return fail(QString::fromUtf8(kLibreOfficePrintNeeded));
  const LibreOfficeRun run =
      runLibreOffice(program, {QStringLiteral("-p"), QFileInfo(path).absoluteFilePath()}, timeoutMs);
  if (!run.ended)
    return fail(
        libreOfficeFailureText(run, QStringLiteral("Das Dokument %1 konnte nicht gedruckt werden.")
                                        .arg(QDir::toNativeSeparators(path))));
  return true;
}

}  // namespace office
