#pragma once
// Writing a settings file that may hold a password: the file is replaced by a new one beside it,
// renamed over it. The new file is made for its owner alone and gets its final owner, group and
// mode before anything is written into it, so that no one else can open it in between (where a
// file system has no unnamed temporary files, as on network shares, the copy has a name).
//
// A settings file may be a link to where it is kept, but only a link no other account could have
// laid for its writer is followed: one of the writer's own or of root's, and for root only one
// whose owner also owns the folder it lies in (the rule the kernel's protected_symlinks applies
// in shared folders). Otherwise a link put into a shared installation folder would make a seat
// run as root replace, or make, a file wherever it points. Such a link is refused, not replaced:
// it may be an administrator's on purpose, and the settings stay where the other seats read them.

#include <QtCore/QByteArray>
#include <QtCore/QFileDevice>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace qdl {

// The file `fileName` stands for: itself, or the end of the links on its path (also a target not
// made yet), each followed only by the rule above. Empty with `error` when the file cannot be
// reached; `refusal` then holds a German text for the user where a link was refused.
QString settingsFileTarget(const QString& fileName, QString& error, QString* refusal = nullptr);

// Replaces (or makes) the file `fileName` stands for (see settingsFileTarget) with `bytes`,
// through its folder's descriptor. Its mode: `forced`, else the old file's (a new one's from the
// umask), and with a `secret` without the others' rights. Owner and group stay the old file's
// where the writer may give them (root both, a member of the group the group); a group that
// cannot be kept gets no right to a secret. A file its writer may not write is refused.
// `beforeWrite` sees the new file once it has its rights. False with `error` (and `refusal` as
// above) when it could not be written; the old file then stays and no copy is left.
bool writeSettingsFile(const QString& fileName, const QByteArray& bytes,
                       const std::optional<QFileDevice::Permissions>& forced, bool secret,
                       const std::function<void(const QString& newFile)>& beforeWrite,
                       QString& error, QString* refusal = nullptr);

}  // namespace qdl
