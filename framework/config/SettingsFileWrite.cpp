/*
 * Finds out where a settings file's name leads and replaces the file there in one step. FindPlace
 * walks the name part by part through open folders, asks MayFollow at each link and fills a Place.
 * settingsFileTarget only reports the path found; writeSettingsFile writes a temporary file in
 * that folder and renames it over the name. It reaches both names through the folder descriptor in
 * Place, which must therefore stay open until the rename. Until then the old file keeps its
 * content.
 */
#include "framework/config/SettingsFileWrite.h"

#include "base/ReplacingFile.h"

#include <QtCore/QFile>

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qdl {

namespace {

constexpr mode_t kOthersBits = S_IRWXO;
constexpr mode_t kGroupBits = S_IRWXG;
// As many links as the kernel follows on one path.
constexpr int kMostLinks = 40;

// Qt's permission values are not the system's mode bits, so each flag is translated singly. Qt's
// flags for the current user have no counterpart and are dropped.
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

QString AccountName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when no such account exists and then leaves found null; the number
  // stands in for the name.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(uid);
}

// Owns one file descriptor and closes it at the end; -1 means none. It can be moved but not
// copied, since two owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      // The descriptor held so far is closed before the new one is taken over, otherwise each step
      // of the walk would leak one.
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Where a settings file's name leads: its folder, held open so that nothing on the way can be
// swapped after the links were looked at, and its name there.
struct Place {
  Descriptor Folder;
  QByteArray FolderPath;  // links resolved; empty for the root folder
  QByteArray Name;
  bool Exists = false;
  bool FolderMissing = false;  // Name then holds the rest of the path
  struct stat Status {};

  // The empty path of the root folder makes this "/a.ini" rather than "//a.ini".
  QByteArray Path() const { return FolderPath + '/' + Name; }
};

// Puts the parts of a path in front of those still waiting, in their order: "x/./y" before a
// waiting "c" gives x, y, c. ".." is kept, because it can only be resolved once the links before
// it are.
void SplitInto(std::deque<QByteArray>& pending, const QByteArray& path) {
  const QList<QByteArray> parts = path.split('/');
  for (auto part = parts.crbegin(); part != parts.crend(); ++part)
    if (!part->isEmpty() && *part != ".") pending.push_front(*part);
}

// Whether a seat of the effective user may follow a link of `linkOwner` in a folder of
// `folderOwner`; otherwise `refusal` says why in German.
bool MayFollow(const QByteArray& path, uid_t linkOwner, uid_t folderOwner, QString& refusal) {
  const uid_t writer = ::geteuid();
  const QString file = QFile::decodeName(path);
  if (linkOwner != writer && linkOwner != 0) {
    refusal = QStringLiteral(
                  "Die Datei %1 ist eine Verknüpfung des Benutzers %2. Das Programm folgt nur "
                  "eigenen Verknüpfungen und denen des Administrators (root), damit über eine "
                  "fremde Verknüpfung keine andere Datei ersetzt werden kann. Bitte lassen Sie "
                  "die Verknüpfung vom Systemadministrator durch die Datei selbst oder eine "
                  "eigene Verknüpfung ersetzen.")
                  .arg(file, AccountName(linkOwner));
    return false;
  }
  // For root the check above has let through only root's own links, so this one demands that the
  // folder is root's too.
  if (writer == 0 && folderOwner != linkOwner) {
    refusal = QStringLiteral(
                  "Die Datei %1 ist eine Verknüpfung in einem Ordner des Benutzers %2. Unter dem "
                  "Administratorkonto (root) folgt das Programm einer Verknüpfung nur, wenn "
                  "ihrem Besitzer auch der Ordner gehört, damit über eine fremde Verknüpfung "
                  "keine andere Datei ersetzt werden kann. Bitte lassen Sie die Verknüpfung vom "
                  "Systemadministrator durch die Datei selbst ersetzen oder starten Sie das "
                  "Programm unter einem gewöhnlichen Benutzerkonto.")
                  .arg(file, AccountName(folderOwner));
    return false;
  }
  return true;
}

// Walks the name part by part from the root or working folder, each link by the rule of the
// header; a last part that is missing is a file not made yet.
bool FindPlace(const QString& fileName, Place& place, QString& error, QString* refusal) {
  const auto fail = [&](int code) {
    error = ErrnoText(code);
    return false;
  };
  // Begins the walk at the root or the working folder, and begins it again at the root when a link
  // has an absolute target.
  const auto start = [&](bool absolute) {
    place.Folder = Descriptor(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    place.FolderPath.clear();
    if (!absolute) {
      std::vector<char> cwd(PATH_MAX);
      if (!::getcwd(cwd.data(), cwd.size())) return false;
      place.FolderPath = QByteArray(cwd.data());
      if (place.FolderPath == "/") place.FolderPath.clear();
    }
    return place.Folder.valid();
  };
  const QByteArray encoded = QFile::encodeName(fileName);
  if (encoded.isEmpty()) return fail(ENOENT);
  if (!start(encoded.startsWith('/'))) return fail(errno);
  std::deque<QByteArray> pending;
  SplitInto(pending, encoded);
  int links = 0;
  while (!pending.empty()) {
    const QByteArray part = std::move(pending.front());
    pending.pop_front();
    const bool last = pending.empty();
    if (part == "..") {
      if (last) return fail(EISDIR);
      // Goes up from the folder actually reached, so ".." after a link leads to the parent of the
      // link's target.
      Descriptor up(::openat(place.Folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!up.valid()) return fail(errno);
      place.Folder = std::move(up);
      // "/a/b" becomes "/a" and "/a" becomes empty; in the root folder lastIndexOf gives -1, which
      // max turns into 0.
      place.FolderPath.truncate(std::max<qsizetype>(place.FolderPath.lastIndexOf('/'), 0));
      continue;
    }
    // O_PATH with O_NOFOLLOW opens a link itself instead of its target, and needs no right to read
    // the entry.
    Descriptor entry(
        ::openat(place.Folder.get(), part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!entry.valid()) {
      if (errno != ENOENT) return fail(errno);
      // Nothing further on can be a link: the rest of the name is missing.
      place.FolderMissing = !last;
      place.Name = part;
      // If "new" is missing in "new/sub/a.ini", Name takes the whole rest. The walk still
      // succeeds, so a caller that wants to write must look at FolderMissing.
      for (const QByteArray& rest : pending) place.Name += '/' + rest;
      place.Exists = false;
      return true;
    }
    struct stat status {};
    if (::fstat(entry.get(), &status) != 0) return fail(errno);
    if (S_ISLNK(status.st_mode)) {
      // The count covers the whole walk, so links that lead in a circle end here with an error.
      if (++links > kMostLinks) return fail(ELOOP);
      struct stat folder {};
      if (::fstat(place.Folder.get(), &folder) != 0) return fail(errno);
      QString why;
      if (!MayFollow(place.FolderPath + '/' + part, status.st_uid, folder.st_uid, why)) {
        error = why;
        if (refusal) *refusal = why;
        return false;
      }
      // Read from the link looked at, not from whatever stands under its name now.
      std::vector<char> target(PATH_MAX);
      const ssize_t length = ::readlinkat(entry.get(), "", target.data(), target.size());
      if (length < 0) return fail(errno);
      // readlinkat cuts a long target without notice; a full buffer may therefore hold only part
      // of it.
      if (static_cast<size_t>(length) >= target.size()) return fail(ENAMETOOLONG);
      const QByteArray to(target.data(), length);
      // A relative target goes on from the folder that holds the link.
      if (to.startsWith('/') && !start(true)) return fail(errno);
      SplitInto(pending, to);
      // A link to "/" or "." as the last part leaves nothing to walk: it names a folder, not a
      // file.
      if (pending.empty()) return fail(EISDIR);
      continue;
    }
    if (last) {
      if (S_ISDIR(status.st_mode)) return fail(EISDIR);
      place.Name = part;
      place.Exists = true;
      place.Status = status;
      return true;
    }
    if (!S_ISDIR(status.st_mode)) return fail(ENOTDIR);
    place.Folder = std::move(entry);
    place.FolderPath += '/' + part;
  }
  // Reached only by names without a real part, such as "/" or "./".
  return fail(EISDIR);
}

}  // namespace

// Gives the path even for a file that does not exist yet, and an empty text on failure. refusal is
// filled only when a link was turned down, which sets that case apart from system errors.
QString settingsFileTarget(const QString& fileName, QString& error, QString* refusal) {
  Place place;
  if (!FindPlace(fileName, place, error, refusal)) return {};
  return QFile::decodeName(place.Path());
}

bool writeSettingsFile(const QString& fileName, const QByteArray& bytes,
                       const std::optional<QFileDevice::Permissions>& forced, bool secret,
                       const std::function<void(const QString&)>& beforeWrite, QString& error,
                       QString* refusal) {
  Place place;
  if (!FindPlace(fileName, place, error, refusal)) return false;
  // Missing folders are not created here.
  if (place.FolderMissing) {
    error = ErrnoText(ENOENT);
    return false;
  }
  const int folder = place.Folder.get();
  const struct stat& old = place.Status;
  // A file its writer may not write stays as it is, though the folder would let it be replaced.
  if (place.Exists && ::faccessat(folder, place.Name.constData(), W_OK, 0) != 0) {
    error = ErrnoText(errno);
    return false;
  }
  QByteArray temporary;
  int fd = -1;
  // Only a name already taken leads to another try, with the next number at the end; any other
  // error stops the loop.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary =
        place.Name + ".new" + QByteArray::number(::getpid()) + '_' + QByteArray::number(attempt);
    // O_EXCL makes sure the file is new, and 0600 keeps it to its owner until the final mode is
    // set. It lies in the target's folder because a rename cannot cross file systems.
    fd = ::openat(folder, temporary.constData(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = ErrnoText(errno);
    return false;
  }
  // For use once the descriptor is closed; fail below closes it first. The error code comes in as
  // a value, since close and unlinkat may change errno.
  const auto discard = [&](int code) {
    ::unlinkat(folder, temporary.constData(), 0);
    error = ErrnoText(code);
    return false;
  };
  const auto fail = [&](int code) {
    ::close(fd);
    return discard(code);
  };
  // A new file has no earlier group to keep, so its group bits are not taken away below.
  const bool groupKept = !place.Exists || keepOwnerAndGroup(fd, old);
  // Forced permissions win, then those of the old file, then the default for new files.
  mode_t mode = forced ? ModeOf(*forced) : place.Exists ? (old.st_mode & 0777) : newFileMode();
  if (secret && !forced) {
    // An old mode of 664 becomes 660 for a file with a secret, and 600 if the group could not be
    // kept, as the bits would then favour a different group.
    mode &= ~kOthersBits;
    if (!groupKept) mode &= ~kGroupBits;
  }
  // Set before the first byte is written; unlike the mode given to openat, it is not reduced by
  // the umask.
  if (::fchmod(fd, mode) != 0) return fail(errno);
  // The callback gets the path of the temporary file, which is still empty but has its final mode.
  if (beforeWrite) beforeWrite(QFile::decodeName(place.FolderPath + '/' + temporary));
  // write may take only part of the bytes, so the loop goes on from there. A result of 0 counts as
  // an error, or the loop might never end.
  for (qsizetype written = 0; written < bytes.size();) {
    const ssize_t n =
        ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    written += n;
  }
  // The bytes must be on the disk before the rename; a crash could otherwise leave the name on an
  // incomplete file.
  if (::fsync(fd) != 0) return fail(errno);
  // close can still report a failed write. The descriptor must not be closed a second time, hence
  // discard and not fail.
  if (::close(fd) != 0) return discard(errno);
  // A name swapped for a link meanwhile is replaced itself: rename never follows it.
  if (::renameat(folder, temporary.constData(), folder, place.Name.constData()) != 0)
    return discard(errno);
  return true;
}

}  // namespace qdl
