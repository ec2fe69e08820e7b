#pragma once
// Settings files that hold a password (scrambled "#" values, keys that name a password, the
// password fields of [Datenbanken]) are kept from the other users of the machine: such a file is
// written readable by its owner only, and one found readable by others is named in the debug log.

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
// The permissions a file holding a secret is written with: `current` without any group or other
// bits, read and write for the owner.
QFileDevice::Permissions ownerOnlyPermissions(QFileDevice::Permissions current);
// Logs (once per file and run) when the file holds a secret and group or others may read it.
void logSecretReadableByOthers(const IniFile& ini);

}  // namespace qdl
