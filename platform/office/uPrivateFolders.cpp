#include "platform/office/uPrivateFolders.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>

#include <sys/file.h>
#include <sys/stat.h>

#include <fcntl.h>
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

const QString kRunPrefix = QStringLiteral("run-");
const char* const kRunLock = "lock";

// Removes the run folders in `shared` whose lock no running instance holds.
void RemoveEndedRuns(const QString& shared) {
  const QStringList runs =
      QDir(shared).entryList({kRunPrefix + u'*'}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
  for (const QString& run : runs) {
    const QString folder = QDir(shared).filePath(run);
    const int lock = ::open(QFile::encodeName(folder + u'/' + QLatin1String(kRunLock)).constData(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0) {
      // A run that had made its folder but not its lock yet: removed only while empty.
      QDir(shared).rmdir(run);
      continue;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) QDir(folder).removeRecursively();
    ::close(lock);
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
    // Held open, and locked, until the process ends; another run's start that removed the folder
    // in the moment before the lock leaves it without a name, and another is made.
    const int lock = ::open(QFile::encodeName(folder + u'/' + QLatin1String(kRunLock)).constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat held {};
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 && ::fstat(lock, &held) == 0 &&
        held.st_nlink > 0) {
      runFolder() = folder;
      return true;
    }
    if (lock >= 0) ::close(lock);
  }
  return false;
}

void setPrivateTempFolder(const QString& folder) { overrideFolder() = folder; }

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
