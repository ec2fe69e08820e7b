#include "platform/report/ReportFileOutput_p.h"
#include "platform/report/ReportTexts_p.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSaveFile>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace report {

namespace {

constexpr int kNameAttempts = 100;

// Opens a new empty file beside the target, in the same folder so that the rename stays on one
// file system. Like QSaveFile: private while an earlier file of the name exists (it gets that
// file's permissions once complete), else created as any new file under the user's umask.
QString CreateBeside(const QString& fileName, QFile& file) {
  const QFileInfo target(fileName);
  if (target.isDir()) ThrowFileNotWritten(fileName);
  const QFileDevice::Permissions permissions =
      target.exists()
          ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QString name = target.absoluteFilePath() + u'.' +
                         QString::number(QRandomGenerator::global()->generate() % 0x1000000, 36)
                             .rightJustified(5, u'0');
    file.setFileName(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions)) return name;
    if (!QFileInfo::exists(name)) break;  // not a name taken by chance: the folder refuses
  }
  ThrowFileNotWritten(fileName);
}

// The complete temporary file takes the earlier file's permissions and replaces it in one step
// (std::rename does, QFile::rename does not).
bool PutInPlace(const QString& temporary, const QString& fileName) {
  const QFileInfo target(fileName);
  if (target.exists() && !QFile::setPermissions(temporary, target.permissions())) return false;
  return std::rename(QFile::encodeName(temporary).constData(),
                     QFile::encodeName(fileName).constData()) == 0;
}

// On the disk before it is renamed, as QSaveFile does.
bool WriteAndSync(QFile& file, const QByteArray& content) {
  const bool written =
      file.write(content) == content.size() && file.flush() && ::fsync(file.handle()) == 0;
  file.close();
  return written && file.error() == QFileDevice::NoError;
}

}  // namespace

void ThrowFileNotWritten(const QString& fileName) {
  throw std::runtime_error(reportText(ReportTextId::FileNotWritten).arg(fileName).toStdString());
}

void writeFileSafely(const QString& fileName, const QByteArray& content) {
  QSaveFile file(fileName);  // no direct-write fallback: a full disk would break the old file
  // QSaveFile (Qt 6.4) commits even when the last buffered bytes did not reach the disk: the
  // flush is checked first.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush() ||
      !file.commit())
    ThrowFileNotWritten(fileName);
}

void writeFileThroughTemporary(const QString& fileName,
                               const std::function<bool(const QString& temporaryPath)>& write) {
  QFile reserved;
  const QString temporary = CreateBeside(fileName, reserved);
  reserved.close();
  bool written = false;
  try {
    written = write(temporary);
  } catch (...) {
    QFile::remove(temporary);
    throw;
  }
  if (!written || !PutInPlace(temporary, fileName)) {
    QFile::remove(temporary);
    ThrowFileNotWritten(fileName);
  }
}

FileSet::~FileSet() {
  for (const Entry& entry : Entries) QFile::remove(entry.Temporary);
}

void FileSet::Add(const QString& fileName, const QByteArray& content) {
  QFile file;
  const QString temporary = CreateBeside(fileName, file);
  Entries.push_back({temporary, fileName});  // removed with the rest unless committed
  if (!WriteAndSync(file, content)) ThrowFileNotWritten(fileName);
}

void FileSet::Commit() {
  for (size_t i = 0; i < Entries.size(); ++i) {
    if (PutInPlace(Entries[i].Temporary, Entries[i].Target)) continue;
    for (size_t placed = 0; placed < i; ++placed) QFile::remove(Entries[placed].Target);
    const QString failed = Entries[i].Target;
    Entries.erase(Entries.begin(), Entries.begin() + static_cast<std::ptrdiff_t>(i));
    ThrowFileNotWritten(failed);
  }
  Entries.clear();
}

}  // namespace report
