/*
 * Lists folders, flat or as a whole tree, into string lists. A path is first split into folder and
 * mask, and the flat and the recursive listing share one query that sets filters and order. The
 * flat one can fill parallel lists of sizes and times; the recursive one builds relative paths on
 * its way down.
 */
#include "platform/office/uDirectoryList.h"

#include "base/uFormatSettings.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {
struct FolderAndMask {
  QString Folder;
  QString Mask;
};

FolderAndMask splitPath(const QString& path) {
  if (path.endsWith(u'/')) return {path, QStringLiteral("*")};
  const QFileInfo info(path);
  const QString mask = info.fileName();
  // "*.*" is every entry, also those without an extension.
  return {info.path() + u'/', mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask};
}

QFileInfoList entries(const QString& folder, const QString& mask, int kind) {
  // System adds what Qt otherwise leaves out, such as broken links and special files.
  QDir::Filters filters = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  if (kind == office::dkFiles)
    filters |= QDir::Files;
  else if (kind == office::dkFolders)
    filters |= QDir::Dirs;
  else
    filters |= QDir::AllEntries;
  return QDir(folder).entryInfoList({mask}, filters, QDir::Name | QDir::IgnoreCase);
}

QString entryName(const QFileInfo& info) {
  return info.isDir() ? info.fileName() + u'/' : info.fileName();
}

// prefix is empty or ends in "/", since the paths are joined without a separator: below "/data/",
// prefix "a/" and folder "b" give the entry "a/b/", which is also the next prefix.
void walk(QStringList& list, const QString& start, const QString& prefix, const QString& mask,
          int mode) {
  // Asks for every folder, not just those fitting the mask, as matching files may lie below any of
  // them.
  for (const QFileInfo& folder : entries(start + prefix, QStringLiteral("*"), office::dkFolders)) {
    const QString relative = prefix + entryName(folder);
    if (mode == office::dkAll || mode == office::dkFolders) list << relative;
    if (!folder.isSymLink()) walk(list, start, relative, mask, mode);
  }
  if (mode == office::dkAll || mode == office::dkFiles)
    for (const QFileInfo& file : entries(start + prefix, mask, office::dkFiles))
      list << prefix + file.fileName();
}
}  // namespace

void GetDirectoryEntries(QStringList& List, QStringList* Sizes, QStringList* Times,
                         const QString& Path, int Kind, bool Clear) {
  // Without Clear, entries are appended; indexes then match only if the lists had equal lengths
  // before.
  if (Clear) {
    List.clear();
    if (Sizes) Sizes->clear();
    if (Times) Times->clear();
  }
  const FolderAndMask where = splitPath(Path);
  const qdl::FormatSettings& formats = qdl::formatSettings();
  const QString timeFormat = formats.ShortDateFormat + u' ' + formats.ShortTimeFormat;
  for (const QFileInfo& info : entries(where.Folder, where.Mask, Kind)) {
    List << entryName(info);
    if (Sizes) Sizes->append(QString::number(info.isDir() ? 0 : info.size()));
    if (Times) Times->append(info.lastModified().toString(timeFormat));
  }
}

void GetDirectoryList(QStringList& List, const QString& Path, int Kind, bool Clear) {
  GetDirectoryEntries(List, nullptr, nullptr, Path, Kind, Clear);
}

void GetDirectoryListRecursive(QStringList& List, const QString& Path, int Mode, bool Clear) {
  if (Clear) List.clear();
  const FolderAndMask where = splitPath(Path);
  walk(List, where.Folder, QString(), where.Mask, Mode);
}
