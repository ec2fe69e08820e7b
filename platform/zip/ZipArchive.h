#pragma once
// Zip archives holding one file: a database backup packed for the operator or for a support mail,
// and unpacked again for a restore. Archives spanning several disks are not written; one that
// was (or a damaged or foreign file) is reported as incomplete.
// Archives of many entries held in memory: Word documents (.docx) read, changed and written back.

#include <QtCore/QByteArray>
#include <QtCore/QList>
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

// One entry of an archive held in memory; a folder entry's name ends in "/".
struct Entry {
  QString name;
  QByteArray data;
};

// Every entry of the archive in the order it is stored, each read back intact (CRC checked).
// False, with libzip's reason in error, for a damaged, spanned or foreign file.
bool readEntries(const QString& archivePath, QList<Entry>* entries, QString* error);

// Writes a new archive at archivePath holding the entries in this order, deflated at level
// (folder entries stored). An existing file is replaced only once the new archive is complete.
bool writeEntries(const QString& archivePath, const QList<Entry>& entries, int level,
                  QString* error);

}  // namespace archive
