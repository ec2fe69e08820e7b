#pragma once
// Folders that only the current user can enter: temporary files and mail attachments that wait for
// the mail program. Shared folders such as /tmp would let other users guess or plant names.

#include <QtCore/QString>

namespace office {

// $XDG_CACHE_HOME/Quendorlast/tmp (~/.cache/Quendorlast/tmp), created with mode 0700; empty when it
// cannot be made private. Once the run has claimed a folder of its own there, that folder.
QString privateTempFolder();
// The private temporary folder that every run shares, for what must outlive a run: what another
// program reads later (mail attachments, a mail merge's data).
QString sharedPrivateTempFolder();
// At the program's start: a folder of this run's own in the shared one ("run-…"), whose lock
// (a QLockFile) names the process while it lives, after the folders of runs that ended without
// removing theirs (a kill, a crash) are removed: those whose lock shows their run gone
// (qdl::takeLeftoverLock: another machine's, where the cache lies on a share, only after days).
// False, with privateTempFolder() unchanged, where none can be made.
bool claimRunTempFolder();
// Overrides the private temporary folder for this run (command-line option); empty restores it.
// A run folder claimed before goes with what is in it.
void setPrivateTempFolder(const QString& folder);

// Creates the folder with all missing parents and gives it mode 0700. False when it cannot be
// created, is not a real folder (a symbolic link, for instance) or belongs to someone else.
bool makePrivateFolder(const QString& folder);

// True when path (absolute, or relative to folder) names something strictly inside folder once "."
// and ".." are resolved. Paths made from names, keys or archive entries are checked with it.
bool isInsideFolder(const QString& folder, const QString& path);

// Removes the subfolders of parent that were last changed more than maxAgeSeconds ago.
void removeStaleFolders(const QString& parent, qint64 maxAgeSeconds);

}  // namespace office
