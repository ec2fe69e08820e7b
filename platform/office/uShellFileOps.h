#pragma once
// Copying, moving, renaming and deleting files and folders the way the desktop's file manager
// does: nothing is overwritten (a taken name gets " (2)", " (3)" ...), deleting goes to the
// desktop's trash so that it can be undone there. Links, also inside a folder, are copied and
// moved as links, never read through.

#include <QtCore/QString>

class QObject;

// Copy or move Source into Target; an existing folder Target receives Source under its own name.
// Missing parent folders of the target are created. Failures are shown in an error dialog unless
// Silent (then only the debug log has them). ResultPath, when given, gets the path Source ended
// up at.
bool ShellCopyFile(QObject* OwnerWindow, const QString& Source, const QString& Target, bool Silent,
                   QString* ResultPath = nullptr);
bool ShellMoveFile(QObject* OwnerWindow, const QString& Source, const QString& Target, bool Silent,
                   QString* ResultPath = nullptr);
// Target is the new path; a bare name stays in Source's folder.
bool ShellRenameFile(QObject* OwnerWindow, const QString& Source, const QString& Target,
                     bool Silent, QString* ResultPath = nullptr);

namespace office {

// Moves source to the desktop's trash (freedesktop.org trash: $XDG_DATA_HOME/Trash).
bool shellDeleteFile(QObject* ownerWindow, const QString& source, bool silent);

// Makes target a symbolic link with the same target text as the link source.
bool copyLink(const QString& source, const QString& target);

// The target itself when free, else the target with " (2)", " (3)" ... before its extension.
QString freeTargetName(const QString& target);

}  // namespace office
