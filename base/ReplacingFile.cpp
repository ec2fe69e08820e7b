#include "base/ReplacingFile.h"

#include "base/FileErrorText.h"
#include "base/LeftoverLock.h"

#include <QtCore/QList>
#include <QtCore/QLockFile>
#include <QtCore/QRandomGenerator>

#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <unistd.h>
#include <utility>

namespace qdl {

namespace {

constexpr int kNameAttempts = 100;
constexpr int kRandomChars = 6;
// The mark of the writer's own names, which no person types: ".Brief.odt.qdl-x1y2z3".
constexpr char kMark[] = ".qdl-";
constexpr qsizetype kMarkChars = sizeof kMark - 1;
constexpr char kLockEnding[] = ".lock";
constexpr qsizetype kLockChars = sizeof kLockEnding - 1;
// Left free after a writer's name: for its lock's ending and the one QLockFile adds while it
// removes a lock that was left (".lock.rmlock"); a library writing by name gives its own new
// file a shorter one (libzip: ".XXXXXX").
constexpr int kRoomAfterName = 12;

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

// How much of the target's name the writer's name keeps: within the folder's limit for a name,
// with room for the mark, the random ending and the endings after it, and not inside a character
// of UTF-8.
qsizetype KeptOfName(int folder, const QByteArray& name) {
  long limit = ::fpathconf(folder, _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  qsizetype keep =
      std::clamp<qsizetype>(limit - 1 - kMarkChars - kRandomChars - kRoomAfterName, 0, name.size());
  while (keep > 0 && keep < name.size() && (static_cast<uchar>(name[keep]) & 0xC0) == 0x80) --keep;
  return keep;
}

// The name of a writer's new file or folder: hidden, the target's name shortened where needed,
// the mark and a random ending.
QByteArray WritersName(int folder, const QByteArray& name) {
  const QByteArray ending = QByteArray::number(QRandomGenerator::global()->generate(), 36)
                                .rightJustified(kRandomChars, '0')
                                .right(kRandomChars);
  return '.' + name.left(KeptOfName(folder, name)) + kMark + ending;
}

bool EndsInRandom(const QByteArray& text, qsizetype from, bool lowerOnly) {
  if (text.size() - from != kRandomChars) return false;
  for (qsizetype i = from; i < text.size(); ++i) {
    const char c = text[i];
    const bool lower = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
    if (!lower && (lowerOnly || !(c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

bool IsWritersName(const QByteArray& name) {
  const qsizetype mark = name.size() - kRandomChars - kMarkChars;
  return mark > 1 && name.startsWith('.') && name.mid(mark, kMarkChars) == kMark &&
         EndsInRandom(name, mark + kMarkChars, true);
}

enum class Part { New, Lock, Library };

// The writer's name that `entry` belongs to, and as what: that name itself (the new file or
// the writer's folder), its lock, or a library's own new file beside it (libzip: ".XXXXXX");
// empty for every other name.
QByteArray WritersNameOf(const QByteArray& entry, Part* part) {
  if (IsWritersName(entry)) {
    *part = Part::New;
    return entry;
  }
  if (entry.endsWith(kLockEnding) && IsWritersName(entry.chopped(kLockChars))) {
    *part = Part::Lock;
    return entry.chopped(kLockChars);
  }
  const qsizetype own = entry.size() - 1 - kRandomChars;
  if (own > 0 && entry[own] == '.' && EndsInRandom(entry, own + 1, false) &&
      IsWritersName(entry.left(own))) {
    *part = Part::Library;
    return entry.left(own);
  }
  return {};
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

// Removes every file in the folder held by `folder`.
void EmptyFolder(int folder) {
  ForEachEntry(folder,
               [folder](const QByteArray& name) { ::unlinkat(folder, name.constData(), 0); });
}

// Removes the folder `name` in `parent`, held by `held`, by its name only while the name still
// leads to it, and only while empty.
void RemoveFolderNamed(int parent, const QByteArray& name, int held) {
  struct stat mine {};
  struct stat named {};
  if (::fstat(held, &mine) == 0 &&
      ::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(mine, named))
    ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

// Removes, by its name in `folder` and only while the name leads to what was looked at, a file
// of the writer's account.
void RemoveOwnFile(int folder, const QByteArray& name) {
  struct stat status {};
  if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
    ::unlinkat(folder, name.constData(), 0);
}

// Removes what a stopped writer left as `name` in `folder` and, beside it, `library`: a file of
// the writer's account, or its folder only while that holds nothing but the writer's files.
void RemoveWritersName(int folder, const QByteArray& name, const QList<QByteArray>& library) {
  const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  if (fd >= 0 && ::fstat(fd, &status) == 0 && status.st_uid == ::geteuid()) {
    if (S_ISDIR(status.st_mode)) {
      QList<QByteArray> inside;
      bool onlyOwn = true;
      ForEachEntry(fd, [&](const QByteArray& entry) {
        Part part{};
        if (WritersNameOf(entry, &part) == name && part != Part::Lock)
          inside << entry;
        else
          onlyOwn = false;
      });
      if (onlyOwn) {
        for (const QByteArray& entry : inside) ::unlinkat(fd, entry.constData(), 0);
        RemoveFolderNamed(folder, name, fd);
      }
    } else {
      RemoveOwnFile(folder, name);
    }
  }
  if (fd >= 0) ::close(fd);
  for (const QByteArray& entry : library) RemoveOwnFile(folder, entry);
}

// Removes from `folder` what writers left that were stopped: the writer's names whose lock shows
// their writer gone (takeLeftoverLock), and nothing else.
void RemoveLeftovers(int folder) {
  QList<QByteArray> locked;
  std::map<QByteArray, QList<QByteArray>> library;
  ForEachEntry(folder, [&](const QByteArray& entry) {
    Part part{};
    const QByteArray name = WritersNameOf(entry, &part);
    if (name.isEmpty()) return;
    if (part == Part::Lock) locked << name;
    if (part == Part::Library) library[name] << entry;
  });
  for (const QByteArray& name : locked) {
    QLockFile lock(inFolder(folder, name + kLockEnding));
    if (!takeLeftoverLock(lock)) continue;
    RemoveWritersName(folder, name, library[name]);
    lock.unlock();
  }
}

// The folders a batch of writes on this thread has looked through for leftovers already.
thread_local std::set<std::pair<dev_t, ino_t>>* sweptInBatch = nullptr;

// Whether the writes of this thread look through `folder` for leftovers now: each time, or in a
// batch the first time only.
bool SweepNow(int folder) {
  struct stat status {};
  if (!sweptInBatch || ::fstat(folder, &status) != 0) return true;
  return sweptInBatch->insert({status.st_dev, status.st_ino}).second;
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

WriteBatch::WriteBatch() : outer_(sweptInBatch) {
  if (!outer_) sweptInBatch = &swept_;
}

WriteBatch::~WriteBatch() {
  if (!outer_) sweptInBatch = nullptr;
}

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

ReplacingFile::ReplacingFile(QString target, Placing placing)
    : target_(std::move(target)), newOnly_(placing == Placing::NewOnly) {}

ReplacingFile::ReplacingFile(FilePlace place, FileRights rights)
    : target_(place.Path()), place_(std::move(place)), rights_(std::move(rights)) {}

ReplacingFile::~ReplacingFile() {
  if (file_.isOpen()) file_.close();
  if (unnamed_ >= 0) ::close(unnamed_);
  if (private_ >= 0) {
    // Only this process enters the folder: what lies in it is the new file or a library's.
    EmptyFolder(private_);
    DropPrivateFolder();
  } else if (!temporary_.isEmpty()) {
    ::unlinkat(home_, temporary_.constData(), 0);
  }
  // The lock goes last: whatever it stood for is gone.
  lock_.reset();
}

void ReplacingFile::DropPrivateFolder() {
  if (private_ < 0) return;
  RemoveFolderNamed(place_.Folder(), name_, private_);
  ::close(private_);
  private_ = -1;
}

QString ReplacingFile::Target() const { return place_.Found() ? place_.Path() : target_; }

QString ReplacingFile::ErrorText() const {
  if (!error_.isEmpty()) return error_;
  if (file_.error() != QFileDevice::NoError) return fileErrorText(file_);
  // A write that stopped short sets no error in QFile, nor does a library that failed to write the
  // file by name: a full disk is the likely reason.
  const int written = file_.isOpen() ? file_.handle() : byName_ ? home_ : -1;
  if (written < 0) return {};
  struct statvfs space {};
  const bool full =
      ::fstatvfs(written, &space) == 0 && (::geteuid() == 0 ? space.f_bfree : space.f_bavail) == 0;
  return full ? fileErrorText(ENOSPC)
              : QStringLiteral("Die Datei konnte nicht vollständig geschrieben werden.");
}

QString ReplacingFile::FailureText(const QString& failure) const {
  const QString reason = place_.Refusal().isEmpty() ? ErrorText() : place_.RefusalReason();
  return reason.isEmpty() ? failure : failure + u' ' + reason;
}

bool ReplacingFile::Fail(int code) {
  error_ = fileErrorText(code);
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
    mode_ = rights_.Fixed ? ModeOf(*rights_.Fixed)
            : exists_     ? (old_.st_mode & 0777)
                          : newFileMode();
    if (rights_.Secret && !rights_.Fixed) {
      *mode_ &= ~S_IRWXO;
      if (!groupKept) *mode_ &= ~S_IRWXG;
    }
  }
  const mode_t mode = *mode_;
  // Where the file system keeps no modes, its own rights decide who may read the file.
  return SetMode(fd, mode) == 0 || KeepsNone(errno) || Fail(errno);
}

bool ReplacingFile::Prepare() {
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
  if (SweepNow(folder)) RemoveLeftovers(folder);
  // A new file of the rule's own mode takes it as it is made, as any file the user makes: no
  // other account may read it before that either.
  asMade_ = !exists_ && !rights_.Fixed && !rights_.Secret;
  return true;
}

bool ReplacingFile::Open() {
  if (!Prepare()) return false;
  if (OpenUnnamed()) return true;
  // A file system without unnamed files: the new file gets a name.
  return error_.isEmpty() && OpenNamed();
}

QString ReplacingFile::OpenByName() {
  byName_ = true;
  if (!Prepare() || !OpenNamed()) return {};
  file_.close();
  return inFolder(home_, temporary_);
}

bool ReplacingFile::OpenUnnamed() {
  const int fd =
      ::openat(place_.Folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, asMade_ ? 0666 : 0600);
  if (fd < 0) return false;
  unnamed_ = fd;
  home_ = place_.Folder();
  if (!asMade_ && !GiveRights(unnamed_)) return false;
  // Held open past File()'s close, to be linked in place.
  if (!file_.open(unnamed_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
    error_ = fileErrorText(file_);
    return false;
  }
  return true;
}

bool ReplacingFile::OpenNamed() {
  int fd = -1;
  if (!MakePrivateFolder(fd)) return false;
  const bool made = fd < 0;
  if (made) {
    home_ = private_;
    fd = MakeNewFile(home_, asMade_ ? 0666 : 0600);
    if (fd < 0) return false;
  }
  if (((!asMade_ || !made) && !GiveRights(fd)) ||
      !file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    if (!file_.isOpen()) ::close(fd);
    if (error_.isEmpty()) error_ = fileErrorText(file_);
    return false;  // the destructor removes the new file
  }
  return true;
}

int ReplacingFile::MakeNewFile(int folder, mode_t mode) {
  temporary_ = name_;
  const int fd = ::openat(folder, temporary_.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    const int code = errno;
    temporary_.clear();
    Fail(code);
  }
  return fd;
}

bool ReplacingFile::TakeName() {
  const int folder = place_.Folder();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name_ = WritersName(folder, place_.Name());
    // Locked before anything has the name, so that a later write or start removes it only once
    // this writer is gone.
    lock_ = std::make_unique<QLockFile>(inFolder(folder, name_ + kLockEnding));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
      const int code = errno;
      const QLockFile::LockError error = lock_->error();
      lock_.reset();
      if (error == QLockFile::LockFailedError) continue;
      if (error == QLockFile::PermissionError) return Fail(code == EROFS ? EROFS : EACCES);
      return Fail(code != 0 ? code : EIO);
    }
    if (::mkdirat(folder, name_.constData(), 0700) == 0) return true;
    const int code = errno;
    lock_.reset();
    if (code != EEXIST) return Fail(code);
  }
  return Fail(EEXIST);
}

bool ReplacingFile::MakePrivateFolder(int& beside) {
  const int folder = place_.Folder();
  if (!TakeName()) return false;
  private_ = ::openat(folder, name_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (private_ < 0) {
    const int code = errno;
    ::unlinkat(folder, name_.constData(), AT_REMOVEDIR);  // only while empty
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
  // account's folder stands in its place. A file of the writer's own made at its name tells
  // which: it is the new file where its mode is not kept either.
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
    error_ = file_.error() != QFileDevice::NoError ? fileErrorText(file_) : fileErrorText(code);
  }
  return !failed_;
}

bool ReplacingFile::LinkUnnamed(int folder) {
  const QByteArray handle = "/proc/self/fd/" + QByteArray::number(unnamed_);
  if (::linkat(AT_FDCWD, handle.constData(), folder, name_.constData(), AT_SYMLINK_FOLLOW) != 0)
    return Fail(errno);
  home_ = folder;
  temporary_ = name_;
  return true;
}

bool ReplacingFile::Commit() {
  if ((temporary_.isEmpty() && unnamed_ < 0) || !Close()) return false;
  if (unnamed_ >= 0) {
    if (newOnly_) {
      // Named where nothing stands: a link never replaces.
      const QByteArray handle = "/proc/self/fd/" + QByteArray::number(unnamed_);
      if (::linkat(AT_FDCWD, handle.constData(), place_.Folder(), place_.Name().constData(),
                   AT_SYMLINK_FOLLOW) != 0)
        return errno == EEXIST ? FailTaken() : Fail(errno);
      return true;
    }
    // A name of its own first, where only the writer may make names, and renamed over the
    // target from there.
    int beside = -1;
    if (!MakePrivateFolder(beside)) return false;
    if (beside >= 0) {
      // No folder of the writer's own here after all: a file system that keeps no modes.
      ::close(beside);
      ::unlinkat(home_, temporary_.constData(), 0);
      temporary_.clear();
    }
    if (!LinkUnnamed(private_ >= 0 ? private_ : place_.Folder())) return false;
  }
  // A library writing by name may have made the file anew: it gets its rights again. Its name is
  // safe to open, as no other account can make names where it lies.
  if (byName_) {
    const int fd = ::openat(home_, temporary_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Fail(errno);
    const bool given = GiveRights(fd);
    ::close(fd);
    if (!given) return false;
  }
  if (newOnly_) {
    if (!PlaceNew()) return false;
  } else if (::renameat(home_, temporary_.constData(), place_.Folder(),
                        place_.Name().constData()) != 0) {
    // renameat replaces the target in one step and never follows a link standing there.
    return Fail(errno);
  }
  temporary_.clear();
  // Nothing stays beside the target: the folder made for the new file goes now, then its lock.
  if (private_ >= 0) {
    EmptyFolder(private_);
    DropPrivateFolder();
  }
  lock_.reset();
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

}  // namespace qdl
