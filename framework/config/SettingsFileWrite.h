#pragma once
// Writing a settings file that may hold a password: the file is replaced by a new one beside it,
// renamed over it. The new file is made for its owner alone and gets its final owner, group and
// mode before anything is written into it, so that no one else can open it in between (where a
// file system has no unnamed temporary files, as on network shares, the copy has a name).

#include <QtCore/QByteArray>
#include <QtCore/QFileDevice>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace qdl {

// Replaces (or makes) `fileName` (a link's target) with `bytes`. Its mode: `forced`, else the old
// file's (a new one's from the umask), and with a `secret` without the others' rights. Owner and
// group stay the old file's where the writer may give them (root both, a member of the group the
// group); a group that cannot be kept gets no right to a secret. A file its writer may not write
// is refused. `beforeWrite` sees the new file once it has its rights. False with `error` when it
// could not be written; the old file then stays and no copy is left.
bool writeSettingsFile(const QString& fileName, const QByteArray& bytes,
                       const std::optional<QFileDevice::Permissions>& forced, bool secret,
                       const std::function<void(const QString& newFile)>& beforeWrite,
                       QString& error);

}  // namespace qdl
