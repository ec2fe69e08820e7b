#pragma once
// Zip archives holding one file: a database backup packed for the operator or for a support mail,
// and unpacked again for a restore. Archives spanning several disks are not written; one that
// was (or a damaged or foreign file) is reported as incomplete.
// Archives of many entries: Word documents (.docx) read, changed and written back, the parts
// that change held in memory, the others copied from the old archive as they are packed.

#include "base/ReplacingFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

struct zip;  // libzip's opened archive

namespace archive {

// The deflate level of backup archives.
inline constexpr int kBackupLevel = 5;

// Writes a new archive at archivePath holding the file filePath under its own file name,
// deflated at level. An existing archive is replaced only once the new one is complete. The
// archive is its owner's alone (mode 0600), as the backup of a database it is. False, with the
// reason in error, when the file cannot be read or the archive not written.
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

// One entry of an archive: held in memory (`data`), or only listed and still in the archive it
// came from (`sourceIndex`), from where writeEntries copies it packed as it is. A folder entry's
// name ends in "/".
struct Entry {
  QString name;
  QByteArray data;
  qint64 sourceIndex = -1;  // >= 0: not read; its index in the source archive
  quint64 size = 0;         // unpacked, as the archive states it (entries listed or read)
  quint64 packedSize = 0;
};

// How much of an entry a reader takes into memory. A small archive can unpack to gigabytes: an
// entry larger than maxSize, or above ratioFrom and packed more densely than maxRatio to one, is
// refused before it is unpacked (and when it unpacks to more than it stated).
struct EntryLimits {
  quint64 maxSize = quint64(64) << 20;
  quint64 maxRatio = 100;
  quint64 ratioFrom = quint64(1) << 20;
};

// Every entry of the archive in the order it is stored, each read back intact (CRC checked).
// False, with the reason in error, for a damaged, spanned or foreign file or an entry beyond the
// limits.
bool readEntries(const QString& archivePath, QList<Entry>* entries, QString* error,
                 const EntryLimits& limits = {});

// Every entry of the archive in the order it is stored, listed but not read.
bool listEntries(const QString& archivePath, QList<Entry>* entries, QString* error);

// Reads the listed entry of the archive into memory (unless it is held already).
bool loadEntry(const QString& archivePath, Entry* entry, const EntryLimits& limits,
               QString* error);

// Writes a new archive at archivePath holding the entries in this order: those held deflated at
// level (folder entries stored), those still in sourceArchive copied from it as they are packed,
// without unpacking them. An existing file (sourceArchive too) is replaced only once the new
// archive is complete.
bool writeEntries(const QString& archivePath, const QList<Entry>& entries, int level,
                  QString* error, const QString& sourceArchive = {});

// An archive opened once for reading: listed, the entries needed read into memory, and the others
// copied from it into a new archive. Opening checks the whole archive, which is most of what
// reading a small document costs; one opening serves the whole change of a document.
class Reader {
 public:
  Reader() = default;
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Opens the archive (closing one opened before) and lists it as listEntries does.
  bool open(const QString& archivePath, QList<Entry>* entries, QString* error);
  // Reads a listed entry into memory (unless it is held already), as loadEntry does.
  bool load(Entry* entry, const EntryLimits& limits, QString* error);
  // As writeEntries, the entries still in this archive copied from it. With Placing::NewOnly the
  // archive goes only where nothing stands at its name, else the write fails with `nameTaken`.
  bool writeTo(const QString& archivePath, const QList<Entry>& entries, int level, QString* error,
               qdl::Placing placing = qdl::Placing::Replace, bool* nameTaken = nullptr);

 private:
  void close();
  ::zip* archive_ = nullptr;
};

}  // namespace archive
