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
    struct stat status {};
    bool read = ::fstatat(descriptor, name, &status, 0) == 0;
    row.IsLink = entry->d_type == DT_LNK;
    if (!read || entry->d_type == DT_UNKNOWN) {
      struct stat own {};
      if (::fstatat(descriptor, name, &own, AT_SYMLINK_NOFOLLOW) == 0) {
        row.IsLink = S_ISLNK(own.st_mode);
        if (!read) status = own;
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
