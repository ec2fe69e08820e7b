/*
 * Resolves a file name to an open descriptor of its folder and the name inside it. Find keeps the
 * parts still to be walked in a queue and puts the parts of a link's text at its front, so
 * folders, ".." and links go through one loop. Meanwhile folder_ (the descriptor) and folderPath_
 * (its text, for messages) have to move together. Each failure closes the folder, so an open
 * folder_ after Find means success, which includes a name where nothing stands yet.
 */
#include "base/FilePlace.h"

#include "base/FileErrorText.h"

#include <QtCore/QFile>
#include <QtCore/QList>

#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qdl {

namespace {

// As many links as the kernel follows on one path.
constexpr int kMostLinksOnAPath = 40;

// getpwuid_r returns 0 with a null result for an unknown account, hence both tests; such an
// account is shown by its number. The name lies in the buffer and is copied into the QString
// before that goes.
QString AccountName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(uid);
}

// Resetting to -1 makes a second call harmless, which Fail and the destructor rely on.
void CloseFolder(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Goes backwards, as each part is pushed to the front: "b/./c" before a pending "d" gives b, c, d.
// ".." stays in, because it can only be resolved once the links before it are.
void SplitInto(std::deque<QByteArray>& pending, const QByteArray& path) {
  const QList<QByteArray> parts = path.split('/');
  for (auto part = parts.crbegin(); part != parts.crend(); ++part)
    if (!part->isEmpty() && *part != ".") pending.push_front(*part);
}

// Whether the effective user may follow a link of `linkOwner` in a folder of `folderOwner`;
// otherwise `refusal` says why in German, and `reason` says it after a text that names the file
// (`last`: the link is the file's own name, not a folder on its way).
bool MayFollow(const QByteArray& path, bool last, uid_t linkOwner, uid_t folderOwner,
               QString& refusal, QString& reason) {
  const uid_t writer = ::geteuid();
  const QString file = QFile::decodeName(path);
  const QString what = last ? QStringLiteral("Sie ist eine Verknüpfung")
                            : QStringLiteral("Ihr Pfad führt über %1, eine Verknüpfung").arg(file);
  QString tail;
  // For a writer with uid 1000, links of 1000 and 0 pass here and one of 1001 is refused. For root
  // only root's own links pass.
  if (linkOwner != writer && linkOwner != 0) {
    refusal = QStringLiteral("Die Datei %1 ist eine Verknüpfung").arg(file);
    tail = QStringLiteral(
               " des Benutzers %1. Das Programm folgt nur eigenen Verknüpfungen und denen des "
               "Administrators (root), damit über eine fremde Verknüpfung keine andere Datei "
               "ersetzt werden kann. Bitte lassen Sie die Verknüpfung vom Systemadministrator "
               "durch die Datei selbst oder eine eigene Verknüpfung ersetzen.")
               .arg(AccountName(linkOwner));
  } else if (writer == 0 && folderOwner != linkOwner) {
    // The link is root's here, so what is refused is a link of root in a folder that belongs to
    // someone else.
    refusal = QStringLiteral("Die Datei %1 ist eine Verknüpfung").arg(file);
    tail = QStringLiteral(
               " in einem Ordner des Benutzers %1. Unter dem Administratorkonto (root) folgt das "
               "Programm einer Verknüpfung nur, wenn ihrem Besitzer auch der Ordner gehört, damit "
               "über eine fremde Verknüpfung keine andere Datei ersetzt werden kann. Bitte lassen "
               "Sie die Verknüpfung vom Systemadministrator durch die Datei selbst ersetzen oder "
               "starten Sie das Programm unter einem gewöhnlichen Benutzerkonto.")
               .arg(AccountName(folderOwner));
  } else {
    return true;
  }
  refusal += tail;
  reason = what + tail;
  return false;
}

// The folder of an absolute name opened in one step where no link and no "." or ".." stands on
// the way (openat2 refuses every link); -1 where the walk has to go part by part.
int OpenFolderWithoutLinks(const QByteArray& folder) {
  // These names need the walk, as the caller keeps this text as folderPath_. A file right under
  // the root gives an empty folder and is walked too.
  if (!folder.startsWith('/') || folder.contains("//") || folder.contains("/./") ||
      folder.contains("/../") || folder.endsWith("/.") || folder.endsWith("/.."))
    return -1;
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  // A -1 is no failure yet: a kernel without openat2, a link on the way and a missing folder all
  // lead to the walk, which finds the exact reason.
  return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, folder.constData(), &how, sizeof how));
}

}  // namespace

FilePlace::~FilePlace() { CloseFolder(folder_); }

// The source is left with -1, or its destructor would close the descriptor taken over.
FilePlace::FilePlace(FilePlace&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      folderPath_(std::move(other.folderPath_)),
      name_(std::move(other.name_)),
      folderMissing_(other.folderMissing_),
      namedByLink_(other.namedByLink_),
      missing_(other.missing_),
      error_(std::move(other.error_)),
      refusal_(std::move(other.refusal_)),
      refusalReason_(std::move(other.refusalReason_)) {}

// If the descriptor cannot be duplicated, the copy has folder_ -1 and Found() is false.
FilePlace::FilePlace(const FilePlace& other)
    : folder_(other.folder_ >= 0 ? ::fcntl(other.folder_, F_DUPFD_CLOEXEC, 0) : -1),
      folderPath_(other.folderPath_),
      name_(other.name_),
      folderMissing_(other.folderMissing_),
      namedByLink_(other.namedByLink_),
      missing_(other.missing_),
      error_(other.error_),
      refusal_(other.refusal_),
      refusalReason_(other.refusalReason_) {}

FilePlace& FilePlace::operator=(FilePlace&& other) noexcept {
  if (this != &other) {
    CloseFolder(folder_);
    folder_ = std::exchange(other.folder_, -1);
    folderPath_ = std::move(other.folderPath_);
    name_ = std::move(other.name_);
    folderMissing_ = other.folderMissing_;
    namedByLink_ = other.namedByLink_;
    missing_ = other.missing_;
    error_ = std::move(other.error_);
    refusal_ = std::move(other.refusal_);
    refusalReason_ = std::move(other.refusalReason_);
  }
  return *this;
}

// An empty folderPath_ stands for the root, so that this gives "/x" and not "//x".
QString FilePlace::Path() const { return QFile::decodeName(folderPath_ + '/' + name_); }

QString inFolder(int folder, const QByteArray& name) {
  return QFile::decodeName("/proc/self/fd/" + QByteArray::number(folder) + '/' + name);
}

// The code comes by value, so closing the folder cannot change the errno a caller passed.
bool FilePlace::Fail(int code) {
  CloseFolder(folder_);
  error_ = fileErrorText(code);
  return false;
}

bool FilePlace::Start(bool absolute) {
  CloseFolder(folder_);
  folder_ = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  folderPath_.clear();
  if (!absolute) {
    std::vector<char> cwd(PATH_MAX);
    if (!::getcwd(cwd.data(), cwd.size())) return false;
    folderPath_ = QByteArray(cwd.data());
    if (folderPath_ == "/") folderPath_.clear();
  }
  return folder_ >= 0;
}

bool FilePlace::Find(const QString& fileName) {
  // Clears what an earlier walk left, so that one object can walk several names.
  error_.clear();
  refusal_.clear();
  refusalReason_.clear();
  folderMissing_ = false;
  namedByLink_ = false;
  missing_ = false;
  name_.clear();
  const QByteArray encoded = QFile::encodeName(fileName);
  if (encoded.isEmpty()) return Fail(ENOENT);
  std::deque<QByteArray> pending;
  const qsizetype slash = encoded.lastIndexOf('/');
  const QByteArray finalName = encoded.mid(slash + 1);
  // "/home/a/x.odt" opens "/home/a" at once and leaves "x.odt" to the loop, since the file itself
  // may still be a link.
  const int direct = slash >= 0 && !finalName.isEmpty() && finalName != "." && finalName != ".."
                         ? OpenFolderWithoutLinks(encoded.left(slash))
                         : -1;
  if (direct >= 0) {
    CloseFolder(folder_);
    folder_ = direct;
    folderPath_ = encoded.left(slash);
    pending.push_back(finalName);
  } else {
    if (!Start(encoded.startsWith('/'))) return Fail(errno);
    SplitInto(pending, encoded);
  }
  int links = 0;
  while (!pending.empty()) {
    const QByteArray part = std::move(pending.front());
    pending.pop_front();
    const bool last = pending.empty();
    if (part == "..") {
      if (last) return Fail(EISDIR);
      // Goes up from the folder really reached, so ".." after a link leads to the parent of the
      // link's target. The text follows: "/a/b" becomes "/a", "/a" becomes empty, and the root
      // stays empty.
      const int up = ::openat(folder_, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (up < 0) return Fail(errno);
      CloseFolder(folder_);
      folder_ = up;
      folderPath_.truncate(std::max<qsizetype>(folderPath_.lastIndexOf('/'), 0));
      continue;
    }
    // O_PATH with O_NOFOLLOW opens the link itself and needs no right to read the file.
    const int entry = ::openat(folder_, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (entry < 0) {
      if (errno != ENOENT) return Fail(errno);
      // Nothing further on can be a link: the rest of the name is missing.
      folderMissing_ = !last;
      missing_ = true;
      name_ = part;
      // With only "/a" there, "/a/new/x.odt" gives the name "new/x.odt" in "/a".
      for (const QByteArray& rest : pending) name_ += '/' + rest;
      return true;
    }
    struct stat status {};
    if (::fstat(entry, &status) != 0) {
      const int code = errno;
      ::close(entry);
      return Fail(code);
    }
    if (S_ISLNK(status.st_mode)) {
      // Its text is read from the link looked at, not from whatever stands under its name now.
      std::vector<char> target(PATH_MAX);
      const ssize_t length = ::readlinkat(entry, "", target.data(), target.size());
      const int readError = errno;
      ::close(entry);
      if (last) namedByLink_ = true;
      // Counts over the whole name, so links in a circle end here at the 41st.
      if (++links > kMostLinksOnAPath) return Fail(ELOOP);
      struct stat folder {};
      if (::fstat(folder_, &folder) != 0) return Fail(errno);
      if (!MayFollow(folderPath_ + '/' + part, last, status.st_uid, folder.st_uid, refusal_,
                     refusalReason_)) {
        CloseFolder(folder_);
        error_ = refusal_;
        return false;
      }
      if (length < 0) return Fail(readError);
      // readlinkat cuts a long text without saying so; a full buffer may hold only part of it.
      if (static_cast<size_t>(length) >= target.size()) return Fail(ENAMETOOLONG);
      const QByteArray to(target.data(), length);
      // An absolute target starts again at the root; a relative one goes on from folder_, where
      // the link lies.
      if (to.startsWith('/') && !Start(true)) return Fail(errno);
      SplitInto(pending, to);
      // A link to "/" or "." adds no parts: it names a folder.
      if (pending.empty()) return Fail(EISDIR);
      continue;
    }
    if (S_ISDIR(status.st_mode) && !last) {
      CloseFolder(folder_);
      folder_ = entry;
      folderPath_ += '/' + part;
      continue;
    }
    ::close(entry);
    if (!last) return Fail(ENOTDIR);
    if (S_ISDIR(status.st_mode)) return Fail(EISDIR);
    name_ = part;
    return true;
  }
  // Reached only by a name without parts, such as "/" or ".".
  return Fail(EISDIR);
}

}  // namespace qdl
