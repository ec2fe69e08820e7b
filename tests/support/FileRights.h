#pragma once
// The rights of written files in tests: a file's mode and group, a group to give an earlier file
// (as a colleague's shared file would have), another account, and the umask for the length of a
// scope.

#include <QtCore/QFile>
#include <QtCore/QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

struct FileRights {
  mode_t Mode = 0;  // the permission bits
  gid_t Group = 0;
};

inline FileRights RightsOf(const QString& file) {
  struct stat info {};
  if (::stat(QFile::encodeName(file).constData(), &info) != 0) return {};
  return {static_cast<mode_t>(info.st_mode & 07777), info.st_gid};
}

// A group other than the process's own that it may give its files: any for root, else one of
// its further groups; none when it has no other.
inline std::optional<gid_t> OtherGroup() {
  if (::geteuid() == 0) return 65534;
  std::vector<gid_t> groups(static_cast<size_t>(::getgroups(0, nullptr)));
  groups.resize(static_cast<size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
  for (gid_t group : groups)
    if (group != ::getegid()) return group;
  return std::nullopt;
}

// Gives the file `mode` and, where there is one, the other group; the group it has then.
inline gid_t ShareFile(const QString& file, mode_t mode) {
  const QByteArray path = QFile::encodeName(file);
  ::chmod(path.constData(), mode);
  if (const auto group = OtherGroup()) ::chown(path.constData(), static_cast<uid_t>(-1), *group);
  return RightsOf(file).Group;
}

// Another account than root, to give a file or link to: the tests' unprivileged account where
// there is one, else nobody's.
inline uid_t OtherAccount() {
  const QByteArray name = qgetenv("QDL_TEST_UNPRIVILEGED_USER");
  const passwd* entry = name.isEmpty() ? nullptr : ::getpwnam(name.constData());
  return entry && entry->pw_uid != 0 ? entry->pw_uid : 65534;
}

class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskScope() { ::umask(previous_); }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  mode_t previous_;
};

}  // namespace testsupport
