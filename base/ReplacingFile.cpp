#include "base/ReplacingFile.h"

#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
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

// Calls `each` with the name of every entry of the folder held by `folder`; false where it
// cannot be read.
template <typename Each>
bool ForEachEntry(int folder, Each each) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!entries) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const QByteArray name(entry->d_name);
    if (name != "." && name != "..") each(name);
  }
  ::closedir(entries);
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::atomic<ModeSetter> modeSetter{nullptr};

int SetMode(int fd, mode_t mode) {
  const ModeSetter setter = modeSetter.load();
  return setter ? setter(fd, mode) : ::fchmod(fd, mode);
}

// How a file system that keeps no Unix modes, owners or links (a Windows share, FAT, NTFS
// through ntfs-3g) answers a change of one.
bool KeepsNone(int code) { return code == EPERM || code == ENOSYS || code == EOPNOTSUPP; }

}  // namespace

void setModeSetter(ModeSetter setter) { modeSetter.store(setter); }

bool keepOwnerOf(int fd, const struct stat& replaced) {
  // Only root may give the file to another owner; a member of the old group may keep it.
  return ::fchown(fd, replaced.st_uid, replaced.st_gid) == 0 ||
         ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0;
}

mode_t newFileMode() {
  // umask() would set it to read it, for every thread at once.
  char status[4096];
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  const ssize_t length = fd >= 0 ? ::read(fd, status, sizeof status - 1) : -1;
  if (fd >= 0) ::close(fd);
  if (length > 0) {
    for (const QByteArray& line : QByteArray(status, length).split('\n')) {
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
  if (unnamed_ >= 0) ::close(unnamed_);
  if (private_ < 0) {
    // Beside the target: the new file where it was not put in place, and the file set aside.
    for (const QByteArray* name : {&temporary_, &replaced_})
      if (!name->isEmpty()) ::unlinkat(home_, name->constData(), 0);
    return;
  }
  // Only this process enters the folder: what lies in it is the new file, a library's leftover
  // or the file set aside.
  ForEachEntry(private_,
               [this](const QByteArray& name) { ::unlinkat(private_, name.constData(), 0); });
  DropPrivateFolder();
}

void ReplacingFile::DropPrivateFolder() {
  if (private_ < 0) return;
  // Removed by its name only while the name still leads to it, and only while empty.
  struct stat held {};
  struct stat named {};
  if (::fstat(private_, &held) == 0 &&
      ::fstatat(place_.Folder(), privateName_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(held, named))
    ::unlinkat(place_.Folder(), privateName_.constData(), AT_REMOVEDIR);
  ::close(private_);
  private_ = -1;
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

bool ReplacingFile::FailTaken() {
  nameTaken_ = true;
  error_ = QStringLiteral("Die Datei %1 gibt es schon; sie wird nicht ersetzt.").arg(target_);
  return false;
}

bool ReplacingFile::GiveRights(int fd) {
  const bool groupKept = !exists_ || keepOwnerOf(fd, old_);
  if (!mode_) {
    mode_ = forced_ ? *forced_ : exists_ ? (old_.st_mode & 0777) : newFileMode();
    if (secret_ && !forced_) {
      *mode_ &= ~S_IRWXO;
      if (!groupKept) *mode_ &= ~S_IRWXG;
    }
  }
  const mode_t mode = *mode_;
  // Where the file system keeps no modes, its own rights decide who may read the file.
  return SetMode(fd, mode) == 0 || KeepsNone(errno) || Fail(errno);
}

bool ReplacingFile::Open() {
  const bool walkedNow = !place_.Found();
  if (walkedNow && !place_.Find(target_)) {
    error_ = place_.ErrorText();
    return false;
  }
  // A file that must be new is not made where a link stands at its name either.
  if (newOnly_ && place_.NamedByLink()) return FailTaken();
  if (!place_.FolderExists()) return Fail(ENOENT);
  const int folder = place_.Folder();
  const QByteArray& name = place_.Name();
  // The rights of what is replaced as it stands now, unless the walk just now found nothing
  // there; one that became a link since is replaced itself (rename never follows it) and counts
  // as missing.
  const bool missing = walkedNow && place_.Missing();
  exists_ = !missing && ::fstatat(folder, name.constData(), &old_, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists_ && !missing && errno != ENOENT) return Fail(errno);
  if (exists_ && newOnly_) return FailTaken();
  if (exists_ && S_ISDIR(old_.st_mode)) return Fail(EISDIR);
  if (exists_ && S_ISLNK(old_.st_mode)) exists_ = false;
  // A file its writer may not write stays as it is, though the folder would let it be replaced.
  if (exists_ && ::faccessat(folder, name.constData(), W_OK, 0) != 0) return Fail(errno);
  // A new file of the rule's own mode takes it as it is made, as any file the user makes: no
  // other account may read it before that either.
  const bool asMade = !exists_ && !forced_ && !secret_;
  int fd = -1;
  if (newOnly_ && handleOnly_) {
    // Held open past File()'s close, to be linked in place.
    unnamed_ = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, asMade ? 0666 : 0600);
    if (unnamed_ >= 0) {
      home_ = folder;
      if (!asMade && !GiveRights(unnamed_)) return false;
      if (!file_.open(unnamed_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        error_ = file_.errorString();
        return false;
      }
      return true;
    }
    // A file system without unnamed files: the new file is made as any other.
  }
  // Where another account may make names in the target's folder, the new file needs a folder of
  // the writer's own; elsewhere nobody but the writer can swap it.
  struct stat home {};
  if (::fstat(folder, &home) != 0) return Fail(errno);
  const bool othersEnter = home.st_uid != ::geteuid() || (home.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (othersEnter && !MakePrivateFolder(fd)) return false;
  const bool made = fd < 0;
  if (made) {
    home_ = private_ >= 0 ? private_ : folder;
    fd = MakeNewFile(home_, asMade ? 0666 : 0600);
    if (fd < 0) return false;
  }
  if (((!asMade || !made) && !GiveRights(fd)) ||
      !file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    if (!file_.isOpen()) ::close(fd);
    if (error_.isEmpty()) error_ = file_.errorString();
    return false;  // the destructor removes the new file
  }
  path_ = inFolder(home_, temporary_);
  return true;
}

int ReplacingFile::MakeNewFile(int folder, mode_t mode) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = TemporaryName(folder, place_.Name());
    const int fd = ::openat(folder, temporary_.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    const int code = errno;
    temporary_.clear();
    if (code != EEXIST || attempt + 1 == kNameAttempts) {
      Fail(code);
      return -1;
    }
  }
  return -1;
}

bool ReplacingFile::MakePrivateFolder(int& beside) {
  const int folder = place_.Folder();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    privateName_ = TemporaryName(folder, place_.Name());
    if (::mkdirat(folder, privateName_.constData(), 0700) == 0) break;
    if (errno != EEXIST || attempt + 1 == kNameAttempts) {
      privateName_.clear();
      return Fail(errno);
    }
  }
  private_ =
      ::openat(folder, privateName_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (private_ < 0) {
    const int code = errno;
    ::unlinkat(folder, privateName_.constData(), AT_REMOVEDIR);  // only while empty
    return Fail(code);
  }
  // Another account may have put a folder of the writer's own in its place since: it is used
  // only while it is the writer's alone and empty, so that nothing of the user's is removed.
  // The umask may have taken the owner's own rights.
  struct stat status {};
  bool empty = true;
  if (::fstat(private_, &status) == 0 && status.st_uid == ::geteuid() &&
      (status.st_mode & 077) == 0 &&
      ForEachEntry(private_, [&empty](const QByteArray&) { empty = false; }) && empty &&
      SetMode(private_, 0700) == 0 && ::fstat(private_, &status) == 0 &&
      (status.st_mode & 0777) == 0700)
    return true;
  // The folder shows rights the writer did not give it, or takes none: either its file system
  // keeps no modes, and then its own rights decide who may enter the target's folder, or another
  // account's folder stands in its place. A file of the writer's own made beside the target
  // tells which: it is the new file where its mode is not kept either.
  DropPrivateFolder();
  home_ = folder;
  beside = MakeNewFile(folder, 0600);
  if (beside < 0) return false;
  struct stat made {};
  if (SetMode(beside, 0600) != 0 || ::fstat(beside, &made) != 0 || (made.st_mode & 0777) != 0600)
    return true;
  ::close(beside);
  beside = -1;
  ::unlinkat(folder, temporary_.constData(), 0);
  temporary_.clear();
  return Fail(EEXIST);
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
  if ((temporary_.isEmpty() && unnamed_ < 0) || !Close()) return false;
  if (unnamed_ >= 0) {
    // Named where nothing stands: a link never replaces.
    if (keepReplaced_ && ::fstat(unnamed_, &placed_) != 0) return Fail(errno);
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(unnamed_);
    if (::linkat(AT_FDCWD, handle.constData(), place_.Folder(), place_.Name().constData(),
                 AT_SYMLINK_FOLLOW) != 0)
      return errno == EEXIST ? FailTaken() : Fail(errno);
    committed_ = true;
    return true;
  }
  // A library writing by name may have made the file anew: it gets its rights again. Its name is
  // safe to open, as no other account can make names where it lies.
  if (byName_ || keepReplaced_) {
    const int fd = ::openat(home_, temporary_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Fail(errno);
    const bool given = ::fstat(fd, &placed_) == 0 && GiveRights(fd);
    ::close(fd);
    if (!given) return false;
  }
  if (newOnly_) {
    if (!PlaceNew()) return false;
  } else {
    if (keepReplaced_ && !SetReplacedAside()) return false;
    // renameat replaces the target in one step and never follows a link standing there.
    if (!temporary_.isEmpty() &&
        ::renameat(home_, temporary_.constData(), place_.Folder(), place_.Name().constData()) != 0)
      return Fail(errno);
  }
  temporary_.clear();
  committed_ = true;
  return true;
}

bool ReplacingFile::PlaceNew() {
  const int folder = place_.Folder();
  const char* name = place_.Name().constData();
  if (::renameat2(home_, temporary_.constData(), folder, name, RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return FailTaken();
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Fail(errno);
  // A file system that cannot rename without replacing: a second name for the new file, which
  // is refused where one stands.
  if (::linkat(home_, temporary_.constData(), folder, name, 0) == 0) {
    ::unlinkat(home_, temporary_.constData(), 0);
    return true;
  }
  if (errno == EEXIST) return FailTaken();
  if (!KeepsNone(errno)) return Fail(errno);
  // Nor links (FAT): the name is looked at right before the rename.
  struct stat standing {};
  if (::fstatat(folder, name, &standing, AT_SYMLINK_NOFOLLOW) == 0) return FailTaken();
  if (errno != ENOENT) return Fail(errno);
  return ::renameat(home_, temporary_.constData(), folder, name) == 0 || Fail(errno);
}

bool ReplacingFile::SetReplacedAside() {
  const int folder = place_.Folder();
  const char* name = place_.Name().constData();
  // Exchanged in one step: the new file in place, what stood there in the private folder.
  if (::renameat2(home_, temporary_.constData(), folder, name, RENAME_EXCHANGE) == 0) {
    struct stat moved {};
    if (::fstatat(home_, temporary_.constData(), &moved, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(moved.st_mode)) {
      // A folder is not replaced.
      ::renameat2(home_, temporary_.constData(), folder, name, RENAME_EXCHANGE);
      return Fail(EISDIR);
    }
    replaced_ = std::exchange(temporary_, {});
    return true;
  }
  if (errno == ENOENT) return true;  // nothing to set aside
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Fail(errno);
  // A file system that cannot exchange: a second name for the replaced file where it has links.
  const QByteArray aside = temporary_ + ".alt";
  if (::linkat(folder, name, home_, aside.constData(), 0) == 0)
    replaced_ = aside;
  else
    lost_ = errno != ENOENT;
  return true;
}

bool ReplacingFile::Undo() {
  if (!committed_) return false;
  committed_ = false;
  const int folder = place_.Folder();
  const QByteArray& name = place_.Name();
  if (!replaced_.isEmpty()) {
    if (::renameat(home_, replaced_.constData(), folder, name.constData()) != 0) return Fail(errno);
    replaced_.clear();
    return true;
  }
  if (lost_) return Fail(EXDEV);
  // Nothing stood at the name: the new file goes, while it is still the one put there.
  struct stat named {};
  if (::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(named, placed_))
    return ::unlinkat(folder, name.constData(), 0) == 0 || Fail(errno);
  return true;
}

}  // namespace qdl
