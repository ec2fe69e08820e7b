#pragma once
// Folders that only the current user can enter: temporary files and mail attachments that wait for
// the mail program. Shared folders such as /tmp would let other users guess or plant names.

#include <QtCore/QString>

// $XDG_CACHE_HOME/Quendorlast/tmp (~/.cache/Quendorlast/tmp), created with mode 0700; empty when it
// cannot be made private.
QString PrivateTempFolder();
// Overrides the private temporary folder for this run (command-line option); empty restores it.
void SetPrivateTempFolder(const QString& folder);

// Creates Folder with all missing parents and gives it mode 0700. False when it cannot be created,
// is not a real folder (a symbolic link, for instance) or belongs to someone else.
bool MakePrivateFolder(const QString& folder);

// True when Path (absolute, or relative to Folder) names something strictly inside Folder once "."
// and ".." are resolved. Paths made from names, keys or archive entries are checked with it.
bool IsInsideFolder(const QString& folder, const QString& path);

// Removes the subfolders of Parent that were last changed more than MaxAgeSeconds ago.
void RemoveStaleFolders(const QString& parent, qint64 maxAgeSeconds);
