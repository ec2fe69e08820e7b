#pragma once
// Where the program's file dialogs start: the folder chosen last in this session, else the user's
// documents folder, else the home folder, never the folder the program was started from.

#include <QtCore/QString>

namespace qdl {

// The folder a file dialog starts in (absolute, existing).
QString fileDialogFolder();
// A dialog's start for a proposed file: an absolute path stays; empty gives fileDialogFolder(),
// and a bare or relative name is put into it.
QString fileDialogStart(const QString& proposed = QString());
// Remembers the folder of a chosen file (or a chosen folder itself) for the next dialog; an empty
// path is ignored.
void rememberFileDialogChoice(const QString& chosen);
// Forgets the remembered folder (tests).
void resetFileDialogFolder();

}  // namespace qdl
