#include "framework/config/SettingsFileWrite.h"

#include "base/ReplacingFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace qdl {

namespace {

constexpr mode_t kOthersBits = S_IRWXO;
constexpr mode_t kGroupBits = S_IRWXG;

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

QString ErrnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

}  // namespace

bool writeSettingsFile(const QString& fileName, const QByteArray& bytes,
                       const std::optional<QFileDevice::Permissions>& forced, bool secret,
                       const std::function<void(const QString&)>& beforeWrite, QString& error) {
  // A link stays a link: its target is replaced, also one not made yet (a shared file not
  // written before). A loop of links is left to fail below.
  QFileInfo link(fileName);
  QString resolved = fileName;
  for (int depth = 0; depth < 40 && link.isSymLink(); ++depth) {
    resolved = link.symLinkTarget();
    link.setFile(resolved);
  }
  const QByteArray target = QFile::encodeName(link.isSymLink() ? fileName : resolved);
  struct stat old {};
  const bool exists = ::stat(target.constData(), &old) == 0;
  if (!exists && errno != ENOENT) {
    error = ErrnoText(errno);
    return false;
  }
  // A file its writer may not write stays as it is, though the folder would let it be replaced.
  if (exists && ::access(target.constData(), W_OK) != 0) {
    error = ErrnoText(errno);
    return false;
  }
  QByteArray temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary =
        target + ".new" + QByteArray::number(::getpid()) + '_' + QByteArray::number(attempt);
    fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = ErrnoText(errno);
    return false;
  }
  const auto discard = [&](int code) {
    ::unlink(temporary.constData());
    error = ErrnoText(code);
    return false;
  };
  const auto fail = [&](int code) {
    ::close(fd);
    return discard(code);
  };
  const bool groupKept = !exists || keepOwnerAndGroup(fd, old);
  mode_t mode = forced ? ModeOf(*forced) : exists ? (old.st_mode & 0777) : newFileMode();
  if (secret && !forced) {
    mode &= ~kOthersBits;
    if (!groupKept) mode &= ~kGroupBits;
  }
  if (::fchmod(fd, mode) != 0) return fail(errno);
  if (beforeWrite) beforeWrite(QFile::decodeName(temporary));
  for (qsizetype written = 0; written < bytes.size();) {
    const ssize_t n =
        ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    written += n;
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) return discard(errno);
  if (::rename(temporary.constData(), target.constData()) != 0) return discard(errno);
  return true;
}

}  // namespace qdl
