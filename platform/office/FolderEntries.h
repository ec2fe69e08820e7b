#pragma once
// The entries of one folder with their sizes and modification times, as a file list shows them:
// read with one stat each and the times converted to local time without a time-zone lookup per
// entry (qdl::LocalTimes), where QFileInfo's lastModified() asks the system's zone for each.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <vector>

namespace office {

struct FolderEntry {
  QString Name;
  bool IsFolder = false;  // a folder, or a link to one
  bool IsLink = false;    // a symbolic link, dangling or not
  qint64 Size = 0;        // bytes (what a link leads to; a dangling link's own)
  QDateTime Modified;     // local time; invalid when the entry could not be read
};

// Every entry but "." and "..", hidden ones included, in the order the file system gives them.
// Empty when the folder cannot be read.
std::vector<FolderEntry> listFolderEntries(const QString& folder);

}  // namespace office
