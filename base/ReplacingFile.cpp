#include "base/ReplacingFile.h"

#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace qdl {

namespace {

constexpr int kNameAttempts = 100;
constexpr int kRandomChars = 6;
// Left free in a name for the ending a library writing by name gives its own new file (libzip:
// ".XXXXXX").
constexpr int kRoomForALibrary = 8;

mode_t ModeOf(QFileDevice::Permissions permissions) {
  mode_t mode = 0;
  const std::pair<QFileDevice::Permission, mode_t> bits[] = {
      {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
      {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
      {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
      {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
      {QFileDevice::ExeOther, S_IXOTH}};
  for (const auto& [permission, bit] : bits)
    if (permissions.testFlag(permission)) mode |= bit;
  return mode;
}

// The new file's name: the target's, shortened where needed so that it stays within the
// folder's limit for a name with room for a library's own ending, and a random ending.
QByteArray TemporaryName(int folder, const QByteArray& name) {
  long limit = ::fpathconf(folder, _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  QByteArray ending = QByteArray::number(QRandomGenerator::global()->generate(), 36)
                          .rightJustified(kRandomChars, '0')
                          .right(kRandomChars);
  ending.prepend('.');
  qsizetype keep = std::clamp<qsizetype>(limit - ending.size() - kRoomForALibrary, 0, name.size());
  // Not inside a character of UTF-8.
  while (keep > 0 && keep < name.size() && (static_cast<uchar>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.left(keep) + ending;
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

ReplacingFile::ReplacingFile(QString target) : target_(std::move(target)) {}

ReplacingFile::ReplacingFile(FilePlace place) : target_(place.Path()), place_(std::move(place)) {}

ReplacingFile::~ReplacingFile() {
  if (file_.isOpen()) file_.close();
  if (!temporary_.isEmpty()) ::unlinkat(place_.Folder(), temporary_.constData(), 0);
}

void ReplacingFile::SetPermissions(QFileDevice::Permissions permissions) {
  forced_ = ModeOf(permissions);
}

QString ReplacingFile::Target() const { return place_.Found() ? place_.Path() : target_; }

QString ReplacingFile::ErrorText() const {
  return error_.isEmpty() && file_.error() != QFileDevice::NoError ? file_.errorString() : error_;
}

QString ReplacingFile::WithRefusal(const QString& failure) const {
  return Refusal().isEmpty() ? failure : failure + QStringLiteral("\n\n") + Refusal();
}

bool ReplacingFile::Fail(int code) {
  error_ = systemErrorText(code);
  return false;
}

bool ReplacingFile::GiveRights(int fd) {
  // Only root may give the file to another owner; a member of the old group may keep it.
  const bool groupKept = !exists_ || ::fchown(fd, old_.st_uid, old_.st_gid) == 0 ||
                         ::fchown(fd, static_cast<uid_t>(-1), old_.st_gid) == 0;
  mode_t mode = forced_ ? *forced_ : exists_ ? (old_.st_mode & 0777) : newFileMode();
  if (secret_ && !forced_) {
    mode &= ~S_IRWXO;
    if (!groupKept) mode &= ~S_IRWXG;
  }
  return ::fchmod(fd, mode) == 0 || Fail(errno);
}

bool ReplacingFile::Open() {
  if (!place_.Found() && !place_.Find(target_)) {
    error_ = place_.ErrorText();
    return false;
  }
  if (!place_.FolderExists()) return Fail(ENOENT);
  const int folder = place_.Folder();
  const QByteArray& name = place_.Name();
  // The rights of what is replaced as it stands now; one that became a link since is replaced
  // itself (rename never follows it) and counts as missing.
  exists_ = ::fstatat(folder, name.constData(), &old_, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists_ && errno != ENOENT) return Fail(errno);
  if (exists_ && S_ISDIR(old_.st_mode)) return Fail(EISDIR);
  if (exists_ && S_ISLNK(old_.st_mode)) exists_ = false;
  // A file its writer may not write stays as it is, though the folder would let it be replaced.
  if (exists_ && ::faccessat(folder, name.constData(), W_OK, 0) != 0) return Fail(errno);
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    temporary_ = TemporaryName(folder, name);
    fd = ::openat(folder, temporary_.constData(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    temporary_.clear();
    return Fail(errno);
  }
  if (!GiveRights(fd) || !file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    if (!file_.isOpen()) ::close(fd);
    if (error_.isEmpty()) error_ = file_.errorString();
    return false;  // the destructor removes the new file
  }
  path_ = place_.InFolder(temporary_);
  return true;
}

bool ReplacingFile::Close() {
  if (!file_.isOpen()) return !failed_;
  // On the disk before it is renamed, as QSaveFile does.
  const bool written = file_.flush() && ::fsync(file_.handle()) == 0;
  const int code = errno;
  file_.close();
  if (!written || file_.error() != QFileDevice::NoError) {
    failed_ = true;
    error_ = file_.error() != QFileDevice::NoError ? file_.errorString() : systemErrorText(code);
  }
  return !failed_;
}

bool ReplacingFile::Commit() {
  if (temporary_.isEmpty() || !Close()) return false;  // the destructor removes the new file
  const int folder = place_.Folder();
  // A library writing by name may have made the file anew: it gets its rights again.
  const int fd = ::openat(folder, temporary_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  const bool given = GiveRights(fd);
  ::close(fd);
  if (!given) return false;
  // renameat replaces the target in one step and never follows a link standing there.
  if (::renameat(folder, temporary_.constData(), folder, place_.Name().constData()) != 0)
    return Fail(errno);
  temporary_.clear();
  return true;
}

}  // namespace qdl
