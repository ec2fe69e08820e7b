#pragma once
// The rules of the document folders that need no window: which entries are listed and how,
// which folders are locked, the names deleted items get in the recycle folder, and the checks that
// keep names from keys and typing inside their folder.

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qdl {

// The three parts of the locked-folder list joined by ";", ending in ";" unless empty.
QString joinLockedFolders(const QString& first, const QString& second, const QString& third);

// Whether a folder entry (a final "/" allowed) is shown: always with special rights, else when its
// name + ";" occurs nowhere in the locked list (both upper-cased; a plain substring test, so
// "Privat;" also locks "XPrivat").
bool isFolderAllowed(const QString& entry, const QString& lockedFolders, bool withSpecialRights);

// The extension with its dot, from the last "." of the name ("Brief.doc" -> ".doc"); empty when
// there is none.
QString fileExtension(const QString& fileName);

// Whether a file is listed: its extension (dots removed) is not empty and not among the
// ";"-separated ignored ones, compared case-sensitively ("LOG" is listed where "log" is ignored).
bool isListedFile(const QString& fileName, const QString& ignoredExtensions);
// The same with the ignored extensions already split at ";".
bool isListedFile(const QString& fileName, const QStringList& ignoredExtensions);

// The name with every occurrence of extension removed, case ignored ("Brief.DOC" -> "Brief").
QString removeExtension(const QString& name, const QString& extension);

// The name a deleted item gets in the recycle folder: a file's name with its extension removed
// (first occurrence) + "_geloescht_am_" + "yyyy_MM_dd_hh_mm_ss" + the extension; a folder's
// name + the same suffix.
QString recycleName(const QString& name, bool isFolder, const QDateTime& when);

// The copied files joined by ", ", cut to 997 characters and "..." when longer than 1000.
QString copiedFilesText(const QStringList& files);

// A name from a key or from typing as one entry of a folder: characters no file name may hold
// become "_" (separators included), control characters go, outer blanks are trimmed. Empty when
// nothing usable is left or the name is "." or "..".
QString safeEntryName(const QString& text);

// A group as a relative folder path: each part between separators made safe. Empty text gives
// an empty path; false when a part is empty or refused.
bool safeGroupPath(const QString& text, QString& path);

// True when path, with the links of its existing part followed, lies strictly inside folder
// (links of folder followed as well). A dangling link on the way never lies inside.
bool liesInside(const QString& folder, const QString& path);
// True when the entry path itself (a link not followed, its folders' links followed) lies
// strictly inside folder: what moving, renaming or deleting the entry touches.
bool entryLiesInside(const QString& folder, const QString& path);
// liesInside for many paths below one folder (a dropped folder's files): the folder is resolved
// once, and the parent of a path not yet present once per parent rather than once per file.
class InsideFolder {
 public:
  explicit InsideFolder(const QString& folder);
  bool operator()(const QString& path);

 private:
  QString prefix_;  // the folder resolved, with its final slash; empty when it cannot be
  QHash<QString, QString> resolvedParents_;
};

// The path without a final "/" (a lone "/" stays).
QString withoutFinalSlash(const QString& path);
// The path with a final "/".
QString withFinalSlash(const QString& path);

}  // namespace qdl
