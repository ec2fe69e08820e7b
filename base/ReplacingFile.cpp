#include "base/ReplacingFile.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qdl {

namespace {

constexpr int kNameAttempts = 100;

// Gives the file at `path` the rights of `target` by the rule, or a new file's.
bool GiveRights(const QByteArray& path, const QByteArray& target) {
  struct stat old {};
  const bool exists = ::stat(target.constData(), &old) == 0;
  if (!exists && errno != ENOENT) return false;
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  if (exists) keepOwnerAndGroup(fd, old);
  const bool given = ::fchmod(fd, exists ? (old.st_mode & 0777) : newFileMode()) == 0;
  return ::close(fd) == 0 && given;
}

}  // namespace

mode_t newFileMode() {
  // umask() would set it to read it, for every thread at once.
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (!line.startsWith("Umask:")) continue;
      bool ok = false;
      const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
      if (ok) return 0666 & ~static_cast<mode_t>(mask);
    }
  }
  return 0600;
}

bool keepOwnerAndGroup(int fd, const struct stat& old) {
  // Only root may give the file to another owner; a member of the old group may keep it.
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return true;
  return ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

ReplacingFile::ReplacingFile(QString target) : target_(std::move(target)) {}

ReplacingFile::~ReplacingFile() {
  if (file_.isOpen()) file_.close();
  if (!path_.isEmpty()) QFile::remove(path_);
}

bool ReplacingFile::Open() {
  // In the target's folder, so that the rename stays on one file system.
  const QFileInfo target(target_);
  if (target.isDir()) return false;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QString name = target.absoluteFilePath() + u'.' +
                         QString::number(QRandomGenerator::global()->generate() % 0x1000000, 36)
                             .rightJustified(5, u'0');
    file_.setFileName(name);
    if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      path_ = name;
      return true;
    }
    if (!QFileInfo::exists(name)) break;  // not a name taken by chance: the folder refuses
  }
  return false;
}

bool ReplacingFile::Close() {
  if (!file_.isOpen()) return !failed_;
  // On the disk before it is renamed, as QSaveFile does.
  const bool written = file_.flush() && ::fsync(file_.handle()) == 0;
  file_.close();
  if (!written || file_.error() != QFileDevice::NoError) failed_ = true;
  return !failed_;
}

bool ReplacingFile::Commit() {
  if (path_.isEmpty()) return false;
  const QByteArray path = QFile::encodeName(path_);
  const QByteArray target = QFile::encodeName(target_);
  // std::rename replaces the target in one step; QFile::rename does not.
  if (!Close() || !GiveRights(path, target) || std::rename(path.constData(), target.constData()))
    return false;  // the destructor removes the new file
  path_.clear();
  return true;
}

}  // namespace qdl
