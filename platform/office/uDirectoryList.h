#pragma once
// Folder listings into string lists: one entry per line, folders ending in "/", in name order
// (case ignored). Hidden entries are listed too.

#include <QtCore/QStringList>

namespace office {
// Kind and Mode: 0 files and folders, 1 files only, 2 folders only.
enum DirectoryKind : int { dkAll = 0, dkFiles = 1, dkFolders = 2 };
}  // namespace office

// Path is a folder ending in "/" (all entries) or a folder plus a mask ("/data/*.pdf"; "*.*" means
// every entry; case is ignored). Sizes and Times, when given, receive at the same index the size in
// bytes (0 for folders) and the modification time in the workstation's date and time format.
void GetDirectoryEntries(QStringList& List, QStringList* Sizes, QStringList* Times,
                         const QString& Path, int Kind, bool Clear);
void GetDirectoryList(QStringList& List, const QString& Path, int Kind, bool Clear);

// Every entry below the start folder, relative to it: a folder's entry comes before its content,
// the plain files of a folder after the content of its subfolders. The mask applies to files only.
// Linked folders are listed but not entered, so a link loop cannot make the walk endless.
void GetDirectoryListRecursive(QStringList& List, const QString& Path, int Mode, bool Clear);
