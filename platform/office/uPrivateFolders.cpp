#include "platform/office/uPrivateFolders.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <sys/stat.h>

#include <unistd.h>

namespace office {

namespace {
QString& overrideFolder() {
  static QString folder;
  return folder;
}
}  // namespace

QString privateTempFolder() {
  QString folder = overrideFolder();
  if (folder.isEmpty()) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) return {};
    folder = cache + QStringLiteral("/Quendorlast/tmp");
  }
  return makePrivateFolder(folder) ? QDir::cleanPath(folder) : QString();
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
