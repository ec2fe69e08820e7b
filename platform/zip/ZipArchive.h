#pragma once
// Zip archives holding one file: a database backup packed for the operator or for a support mail,
// and unpacked again for a restore. Archives spanning several disks are not written; one that
// was (or a damaged or foreign file) is reported as incomplete.

#include <QtCore/QString>

namespace archive {

// The deflate level of backup archives.
inline constexpr int kBackupLevel = 5;

// Writes a new archive at archivePath holding the file filePath under its own file name,
// deflated at level. An existing archive is replaced only once the new one is complete. False,
// with the reason in error, when the file cannot be read or the archive not written.
bool packFile(const QString& archivePath, const QString& filePath, int level, QString* error);

enum class UnpackStatus {
  Ok,
  // Not a single-disk zip archive with an entry: spanned over several disks, truncated, damaged,
  // empty or no zip.
  Incomplete,
  // The first entry's name is not a plain file name ("../x", "/x", "a/b").
  UnsafeEntry,
  // The entry could not be read back intact or not be written.
  Failed,
};

struct UnpackResult {
  UnpackStatus status = UnpackStatus::Failed;
  QString path;   // the unpacked file (Ok only)
  QString error;  // libzip's or the file system's reason
};

// Unpacks the first entry of the archive, and only that, into folder, under the entry's name.
// A partly written file is removed again.
UnpackResult unpackFirstEntry(const QString& archivePath, const QString& folder);

// Whether an entry name is a plain file name that stays inside any folder it is unpacked into.
bool isPlainEntryName(const QString& name);

}  // namespace archive
