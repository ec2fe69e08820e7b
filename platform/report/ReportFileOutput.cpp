#include "platform/report/ReportFileOutput.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryFile>
#include <cstdio>
#include <stdexcept>

#include "platform/report/ReportTexts.h"

namespace report {

void ThrowFileNotWritten(const QString& fileName) {
  throw std::runtime_error(ReportText(ReportTextId::FileNotWritten).arg(fileName).toStdString());
}

void WriteFileSafely(const QString& fileName, const QByteArray& content) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
    ThrowFileNotWritten(fileName);
}

void WriteFileThroughTemporary(const QString& fileName,
                               const std::function<bool(const QString& temporaryPath)>& write) {
  // A unique name in the target's folder, so that the rename stays on one file system.
  const QFileInfo target(fileName);
  QTemporaryFile reserved(
      target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
  reserved.setAutoRemove(false);
  if (!reserved.open()) ThrowFileNotWritten(fileName);
  const QString temporary = reserved.fileName();
  reserved.close();
  bool written = false;
  try {
    written = write(temporary);
  } catch (...) {
    QFile::remove(temporary);
    throw;
  }
  // std::rename replaces the target in one step, unlike QFile::rename.
  if (!written || std::rename(QFile::encodeName(temporary).constData(),
                              QFile::encodeName(fileName).constData()) != 0) {
    QFile::remove(temporary);
    ThrowFileNotWritten(fileName);
  }
}

}  // namespace report
