#include "platform/office/FolderEntries.h"

#include "base/uLocalTimes.h"

#include <QtCore/QFile>

#include <sys/stat.h>

#include <dirent.h>
#include <fcntl.h>

namespace office {

std::vector<FolderEntry> listFolderEntries(const QString& folder) {
  std::vector<FolderEntry> entries;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return entries;
  const int descriptor = ::dirfd(dir);
  qdl::LocalTimes times;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    FolderEntry row;
    row.Name = QFile::decodeName(name);
    // One status per entry, as a bare listing takes it: a second only for a link whose type
    // the listing did not tell, or one that leads nowhere.
    struct stat status {};
    bool read;
    if (entry->d_type == DT_UNKNOWN) {
      read = ::fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
      row.IsLink = read && S_ISLNK(status.st_mode);
      struct stat target {};
      if (row.IsLink && ::fstatat(descriptor, name, &target, 0) == 0) status = target;
    } else {
      row.IsLink = entry->d_type == DT_LNK;
      read = ::fstatat(descriptor, name, &status, 0) == 0;
      if (!read && ::fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        row.IsLink = S_ISLNK(status.st_mode);  // a dangling link: its own status
        read = true;
      }
    }
    if (read) {
      row.IsFolder = S_ISDIR(status.st_mode);
      row.Size = row.IsFolder ? 0 : static_cast<qint64>(status.st_size);
      row.Modified = times.FromMSecsSinceEpoch(static_cast<qint64>(status.st_mtim.tv_sec) * 1000 +
                                               status.st_mtim.tv_nsec / 1000000);
    }
    entries.push_back(std::move(row));
  }
  ::closedir(dir);
  return entries;
}

}  // namespace office
