#pragma once
// Settings files that hold a password (scrambled "#" values, keys that name a password, the
// password fields of [Datenbanken]) are kept from the other users of the machine: the per-user
// Setting.Ini is its owner's alone, the shared installation INI its owner's and its group's (the
// operators'); one found readable beyond that is named in the debug log.

#include <QtCore/QFileDevice>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace qdl {

class IniFile;

// Whether the file's content holds a password; the second form reads sections and their key
// lines ("key=value", as the file holds them) through a function.
bool iniHoldsSecret(const IniFile& ini);
bool iniHoldsSecret(const QStringList& sections,
                    const std::function<QStringList(const QString& section)>& linesOf);
// Logs (once per file and run) when the file holds a secret and others may read it (or, for a
// file with forced permissions, anyone but its owner).
void logSecretReadableByOthers(const IniFile& ini);

}  // namespace qdl
