#include "platform/office/uPrivateFolders.h"

#include "base/LeftoverLock.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>

#include <sys/stat.h>

#include <memory>
#include <unistd.h>

namespace office {

namespace {
QString& overrideFolder() {
  static QString folder;
  return folder;
}

QString& runFolder() {
  static QString folder;
  return folder;
}

// The run folder's lock, held while the run keeps its folder: for the process's life, unless
// another private temporary folder is set.
QLockFile*& runLock() {
  static QLockFile* lock = nullptr;
  return lock;
}

const QString kRunPrefix = QStringLiteral("run-");
const QString kRunLock = QStringLiteral("lock");

// Removes the run folders in `shared` whose run has ended: those whose lock shows its holder
// gone (qdl::takeLeftoverLock; another machine's, where the cache lies on a share, only after
// days).
void RemoveEndedRuns(const QString& shared) {
  const QStringList runs =
      QDir(shared).entryList({kRunPrefix + u'*'}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
  for (const QString& run : runs) {
    const QDir folder(QDir(shared).filePath(run));
    const QString lockName = folder.filePath(kRunLock);
    if (!QFileInfo::exists(lockName)) {
      // A run that had made its folder but not its lock yet: removed only while empty.
      QDir(shared).rmdir(run);
      continue;
    }
    QLockFile lock(lockName);
    if (!qdl::takeLeftoverLock(lock)) continue;
    const QFileInfoList inside =
        folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : inside) {
      if (entry.fileName() == kRunLock) continue;
      if (entry.isDir() && !entry.isSymLink())
        QDir(entry.absoluteFilePath()).removeRecursively();
      else
        QFile::remove(entry.absoluteFilePath());
    }
    lock.unlock();
    QDir(shared).rmdir(run);
  }
}
}  // namespace

QString sharedPrivateTempFolder() {
  QString folder = overrideFolder();
  if (folder.isEmpty()) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) return {};
    folder = cache + QStringLiteral("/Quendorlast/tmp");
  }
  return makePrivateFolder(folder) ? QDir::cleanPath(folder) : QString();
}

QString privateTempFolder() {
  const QString& run = runFolder();
  if (!run.isEmpty()) return makePrivateFolder(run) ? run : QString();
  return sharedPrivateTempFolder();
}

bool claimRunTempFolder() {
  if (!runFolder().isEmpty()) return true;
  const QString shared = sharedPrivateTempFolder();
  if (shared.isEmpty()) return false;
  RemoveEndedRuns(shared);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString folder = QDir(shared).filePath(
        kRunPrefix + QString::number(QRandomGenerator::global()->generate(), 36));
    if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) continue;
    // Held until the process ends, and never unlocked: its file stays and names a process that
    // has ended, which is what lets the next start remove the folder. Another start that removed
    // the folder in the moment before the lock leaves none to take, and another is made.
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kRunLock));
    if (qdl::takeLeftoverLock(*lock)) {
      runLock() = lock.release();
      runFolder() = folder;
      return true;
    }
  }
  return false;
}

void setPrivateTempFolder(const QString& folder) {
  overrideFolder() = folder;
  // The run's folder lies in the folder it was claimed in: another one takes a claim of its own.
  if (runFolder().isEmpty()) return;
  delete runLock();
  runLock() = nullptr;
  QDir(runFolder()).removeRecursively();
  runFolder().clear();
}

bool makePrivateFolder(const QString& folder) {
  if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
  const QByteArray native = QFile::encodeName(folder);
  struct stat info {};
  // lstat: a symbolic link planted in place of the folder must not be followed.
  if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != ::getuid())
    return false;
  if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return false;
  return true;
}

bool isInsideFolder(const QString& folder, const QString& path) {
  if (folder.isEmpty() || path.isEmpty()) return false;
  const QString base = QDir::cleanPath(QDir(folder).absolutePath());
  const QString full = QDir::cleanPath(QDir(base).absoluteFilePath(path));
  const QString prefix = base.endsWith(u'/') ? base : base + u'/';
  return full.startsWith(prefix) && full.size() > prefix.size();
}

void removeStaleFolders(const QString& parent, qint64 maxAgeSeconds) {
  const QDateTime limit = QDateTime::currentDateTime().addSecs(-maxAgeSeconds);
  const QFileInfoList folders =
      QDir(parent).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& info : folders) {
    if (info.isSymLink() || info.lastModified() >= limit) continue;
    QDir(info.absoluteFilePath()).removeRecursively();
  }
}

}  // namespace office
