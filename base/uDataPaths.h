#pragma once
// Where the program keeps its writable files. The program folder is not writable, so the
// database of a single seat, dictionaries, report overrides and logs go to the user's data
// folder; the command line or the environment can point elsewhere (tests do).

#include <QtCore/QString>

namespace qdl {

// $QUENDORLAST_DATA_DIR, else $XDG_DATA_HOME/Quendorlast (~/.local/share/Quendorlast).
QString dataFolder();
// Overrides the data folder for this run (command-line option); empty restores the default.
void setDataFolder(const QString& folder);

}  // namespace qdl
