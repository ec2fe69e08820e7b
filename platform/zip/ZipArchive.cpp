/*
 * Writes, lists, unpacks and copies zip archives through the libzip functions that zipLibrary()
 * hands out. A new archive is opened under the name a ReplacingFile gives, filled, closed by
 * libzip and only then committed to its final name. For reading, listOpened records names, sizes
 * and indexes from an opened archive, and loadOpened turns a listed entry into one held in memory.
 * writeFromOpened accepts both kinds and copies the listed ones from a source that is still open.
 * The free functions open and discard their archive within one call, while Reader keeps it open
 * between calls.
 */
#include "platform/zip/ZipArchive.h"

#include "base/FileErrorText.h"
#include "base/ReplacingFile.h"
#include "platform/zip/ZipApi_p.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <cerrno>

namespace archive {

namespace {

// libzip's reason in German: the file system's where libzip passes one on.
QString ZipErrorText(zip_error_t* error) {
  const int code = zipLibrary().zip_error_code_zip(error);
  const int system = zipLibrary().zip_error_code_system(error);
  // The system part is an errno value only for ZIP_ET_SYS. For zlib errors it is zlib's own code,
  // which fileErrorText would turn into an unrelated reason.
  if (zipLibrary().zip_error_system_type(error) == ZIP_ET_SYS && system != 0)
    return qdl::fileErrorText(system);
  switch (code) {
    case ZIP_ER_NOZIP:
      return QStringLiteral("Die Datei ist kein Zip-Archiv.");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
      return QStringLiteral("Das Zip-Archiv ist beschädigt.");
    case ZIP_ER_MULTIDISK:
      return QStringLiteral("Das Zip-Archiv ist auf mehrere Datenträger verteilt.");
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
      return QStringLiteral(
          "Das Zip-Archiv ist auf eine Art gepackt, die das Programm nicht "
          "kennt.");
    case ZIP_ER_NOENT:
      return qdl::fileErrorText(ENOENT);
    case ZIP_ER_EXISTS:
      return qdl::fileErrorText(EEXIST);
    case ZIP_ER_MEMORY:
      return qdl::fileErrorText(ENOMEM);
    default:
      return QStringLiteral("Die Zip-Bibliothek meldet den Fehler Nr. %1.").arg(code);
  }
}

// The reason for a code zip_open gave, with the system's `system` where it has one.
QString errorText(int code, int system = 0) {
  // The system's text wins only for codes that stand for a file operation. ZIP_ER_OPEN with ENOENT
  // gives the text for ENOENT, while ZIP_ER_NOZIP keeps its zip text even if errno is still set
  // from something else.
  zip_error_t error;
  zipLibrary().zip_error_init_with_code(&error, code);
  // The text is taken before zip_error_fini, which releases what the error holds.
  QString text = ZipErrorText(&error);
  zipLibrary().zip_error_fini(&error);
  // zip_open gives the code alone; errno still holds the system's part.
  if (system != 0 && (code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_WRITE ||
                      code == ZIP_ER_TMPOPEN || code == ZIP_ER_RENAME || code == ZIP_ER_CLOSE ||
                      code == ZIP_ER_SEEK || code == ZIP_ER_REMOVE))
    text = qdl::fileErrorText(system);
  return text;
}

QString archiveErrorText(zip_t* archive) {
  return ZipErrorText(zipLibrary().zip_get_error(archive));
}

// The codes with which libzip turns away what is not one intact single-disk archive.
bool meansIncomplete(int code) {
  // Decides between Incomplete and Failed in unpackFirstEntry. An unsupported compression method
  // counts as incomplete, an unsupported encryption does not, although ZipErrorText words both
  // alike.
  switch (code) {
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPNOTSUPP:
      return true;
    default:
      return false;
  }
}

// An archive written by libzip under `file`'s new name (libzip too writes beside it and
// renames on closing); null with `reason` set.
zip_t* OpenNew(qdl::ReplacingFile& file, QString& reason) {
  const QString name = file.OpenByName();
  if (name.isEmpty()) {
    reason = file.ErrorText();
    return nullptr;
  }
  int code = 0;
  // The two flags together give an empty archive whether or not a file already stands under this
  // name.
  zip_t* archive =
      zipLibrary().zip_open(QFile::encodeName(name).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  // errno is handed on at once, since later library calls may overwrite it.
  if (!archive) reason = errorText(code, errno);
  return archive;
}

}  // namespace

// Refuses names that could lead out of the folder they are joined to. Both separators are refused
// on every platform, and so is a colon in second place: "C:x" and "a:b" fail, "ab:c" passes.
bool isPlainEntryName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0)) &&
         !(name.size() >= 2 && name.at(1) == u':');
}

bool packFile(const QString& archivePath, const QString& filePath, int level, QString* error) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  const QFileInfo source(filePath);
  // Checked before the new archive is begun, so an unreadable source leaves an earlier archive as
  // it was.
  if (!source.isFile() || !source.isReadable())
    return fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(filePath));

  // Made as the one writer's new file, which replaces the earlier archive once complete. It holds
  // a whole database: its owner's alone from its first byte, whatever the umask or the mode of
  // the archive it replaces.
  qdl::FilePlace place;
  if (!place.Find(archivePath)) return fail(place.ErrorText());
  qdl::ReplacingFile file(std::move(place),
                          qdl::FileRights{QFileDevice::ReadOwner | QFileDevice::WriteOwner});
  QString reason;
  zip_t* archive = OpenNew(file, reason);
  if (!archive) return fail(reason);

  // Offset 0 and length -1 take the whole file. libzip reads it only in zip_close, so the file has
  // to stay in place until then.
  zip_source_t* data =
      zipLibrary().zip_source_file(archive, QFile::encodeName(filePath).constData(), 0, -1);
  // The folder is left out of the entry name: "/srv/data/a.db" is entered as "a.db", because
  // unpackFirstEntry refuses names with a separator.
  const QByteArray entryName = source.fileName().toUtf8();
  zip_int64_t index = data ? zipLibrary().zip_file_add(archive, entryName.constData(), data,
                                                       ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                           : -1;
  if (index < 0) {
    // The text comes first, because the error belongs to the archive that zip_discard frees. The
    // source is freed by hand here, as libzip takes it over only when zip_file_add succeeds.
    const QString text = archiveErrorText(archive);
    if (data) zipLibrary().zip_source_free(data);
    zipLibrary().zip_discard(archive);
    return fail(text);
  }
  if (zipLibrary().zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                            ZIP_CM_DEFLATE,
                                            static_cast<zip_uint32_t>(level)) != 0) {
    // From here on the archive owns the source, so zip_discard releases both.
    const QString text = archiveErrorText(archive);
    zipLibrary().zip_discard(archive);
    return fail(text);
  }
  // The packing and writing happen in this call. When it fails the archive stays open and has to
  // be discarded; when it succeeds the pointer is no longer valid.
  if (zipLibrary().zip_close(archive) != 0) {
    const QString text = archiveErrorText(archive);
    zipLibrary().zip_discard(archive);
    return fail(text);
  }
  // The commit has to follow zip_close, as the new file has no content before it.
  return file.Commit() || fail(file.ErrorText());
}

UnpackResult unpackFirstEntry(const QString& archivePath, const QString& folder) {
  // The status starts as Failed, so the branches for file system errors below set only the text.
  UnpackResult result;
  int code = 0;
  zip_t* archive = zipLibrary().zip_open(QFile::encodeName(archivePath).constData(),
                                         ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    result.status = meansIncomplete(code) ? UnpackStatus::Incomplete : UnpackStatus::Failed;
    result.error = errorText(code, errno);
    return result;
  }
  // The archive was only read, so discarding it is enough and, unlike closing, cannot fail.
  const auto closeArchive = qScopeGuard([archive] { zipLibrary().zip_discard(archive); });

  if (zipLibrary().zip_get_num_entries(archive, 0) < 1) {
    result.status = UnpackStatus::Incomplete;
    result.error = QStringLiteral("Das Archiv ist leer.");
    return result;
  }
  // With this flag libzip converts older name encodings to UTF-8, so fromUtf8 fits whatever the
  // archive used. A missing name becomes an empty one and is refused below as an unsafe entry.
  const char* rawName = zipLibrary().zip_get_name(archive, 0, ZIP_FL_ENC_GUESS);
  const QString name = rawName ? QString::fromUtf8(rawName) : QString();
  if (!isPlainEntryName(name)) {
    result.status = UnpackStatus::UnsafeEntry;
    result.error = QStringLiteral("Unzulässiger Name im Archiv: %1").arg(name);
    return result;
  }

  zip_file_t* entry = zipLibrary().zip_fopen_index(archive, 0, 0);
  if (!entry) {
    const int entryCode = zipLibrary().zip_error_code_zip(zipLibrary().zip_get_error(archive));
    result.status = meansIncomplete(entryCode) ? UnpackStatus::Incomplete : UnpackStatus::Failed;
    result.error = archiveErrorText(archive);
    return result;
  }
  // Declared after closeArchive and therefore run before it: the entry is closed while its archive
  // still exists.
  const auto closeEntry = qScopeGuard([entry] { zipLibrary().zip_fclose(entry); });

  // The check above has left a bare file name, so the target lies directly in the folder.
  const QString target = QDir(folder).filePath(name);
  qdl::ReplacingFile out(target);
  if (!out.Open()) {
    result.error = out.ErrorText();
    return result;
  }
  // The entry passes through in pieces of 65536 bytes, so its size does not determine the memory
  // used. The buffer needs no initial value, as only the bytes just read are written out.
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  for (;;) {
    const zip_int64_t read =
        zipLibrary().zip_fread(entry, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
    if (read < 0) {
      // Also a CRC mismatch at the end of the entry: a damaged archive.
      const int entryCode = zipLibrary().zip_error_code_zip(zipLibrary().zip_file_get_error(entry));
      result.status = meansIncomplete(entryCode) ? UnpackStatus::Incomplete : UnpackStatus::Failed;
      result.error = ZipErrorText(zipLibrary().zip_file_get_error(entry));
      return result;  // the new file goes with `out`
    }
    // The end is reported only after the checksum has been compared, so a commit after this loop
    // means the content was intact.
    if (read == 0) break;
    // A short write counts as a failure too, for example on a full disk.
    if (out.File().write(buffer.constData(), read) != read) {
      result.error = out.ErrorText();
      return result;
    }
  }
  if (!out.Commit()) {
    result.error = out.ErrorText();
    return result;
  }
  // Set only after the commit, so a path is given only for a file that is in place.
  result.status = UnpackStatus::Ok;
  result.path = target;
  return result;
}

namespace {

// The caller owns the archive returned and has to discard it. ZIP_CHECKCONS makes libzip compare
// the directory with the entries' own headers and refuse the archive if they disagree.
zip_t* openForReading(const QString& archivePath, QString* error) {
  int code = 0;
  zip_t* archive = zipLibrary().zip_open(QFile::encodeName(archivePath).constData(),
                                         ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive && error) *error = errorText(code, errno);
  return archive;
}

// On failure the list keeps the entries read up to that point, so callers should go by the result
// and not by the list.
bool listOpened(zip_t* archive, QList<Entry>* entries, QString* error) {
  entries->clear();
  const zip_int64_t count = zipLibrary().zip_get_num_entries(archive, 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    const auto entryIndex = static_cast<zip_uint64_t>(index);
    const char* rawName = zipLibrary().zip_get_name(archive, entryIndex, ZIP_FL_ENC_GUESS);
    zip_stat_t stat;
    if (!rawName || zipLibrary().zip_stat_index(archive, entryIndex, 0, &stat) != 0) {
      if (error) *error = archiveErrorText(archive);
      return false;
    }
    Entry entry;
    entry.name = QString::fromUtf8(rawName);
    // An index of 0 or more with empty data marks the entry as listed only; loadOpened and
    // writeFromOpened rely on it.
    entry.sourceIndex = index;
    // A size the archive does not state stays 0. loadOpened then refuses the entry at its first
    // byte, since the stated size is its upper bound.
    if (stat.valid & ZIP_STAT_SIZE) entry.size = stat.size;
    if (stat.valid & ZIP_STAT_COMP_SIZE) entry.packedSize = stat.comp_size;
    entries->append(std::move(entry));
  }
  return true;
}

QString sizeText(quint64 bytes) {
  return QLocale(QLocale::German).formattedDataSize(static_cast<qint64>(bytes));
}

// Reads a listed entry, refusing it by the sizes it states before unpacking anything and by the
// bytes it gives while unpacking.
bool loadOpened(zip_t* archive, Entry* entry, const EntryLimits& limits, QString* error) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  const auto index = static_cast<zip_uint64_t>(entry->sourceIndex);
  // loadEntry opens the file anew, and it may have been replaced since it was listed. The index
  // alone could then point at another entry, so the name has to match as well.
  const char* rawName = zipLibrary().zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
  if (!rawName || QString::fromUtf8(rawName) != entry->name)
    return fail(QStringLiteral("Das Archiv wurde inzwischen geändert."));
  // A size equal to the limit is still accepted: with the default, 67108864 bytes pass and one
  // more is refused.
  if (entry->size > limits.maxSize)
    return fail(QStringLiteral("Der Eintrag %1 ist entpackt %2 groß; mehr als %3 werden nicht "
                               "gelesen.")
                    .arg(entry->name, sizeText(entry->size), sizeText(limits.maxSize)));
  // The division drops the remainder. With the default limits, 2097152 bytes packed in 20000 give
  // 104 and are refused, while packed in 20800 they give 100 and pass. A packed size of 0 is taken
  // as 1 to avoid dividing by zero.
  if (entry->size > limits.ratioFrom &&
      entry->size / qMax<quint64>(entry->packedSize, 1) > limits.maxRatio)
    return fail(QStringLiteral("Der Eintrag %1 ist ungewöhnlich dicht gepackt (%2 in %3); er wird "
                               "nicht entpackt.")
                    .arg(entry->name, sizeText(entry->size), sizeText(entry->packedSize)));
  zip_file_t* file = zipLibrary().zip_fopen_index(archive, index, 0);
  if (!file) return fail(archiveErrorText(archive));
  const auto closeFile = qScopeGuard([file] { zipLibrary().zip_fclose(file); });
  QByteArray data;
  // Reserved only after the checks, so the stated size cannot ask for more than limits.maxSize.
  data.reserve(static_cast<qsizetype>(entry->size));
  char buffer[1 << 15];
  for (;;) {
    const zip_int64_t read = zipLibrary().zip_fread(file, buffer, sizeof buffer);
    if (read < 0) return fail(ZipErrorText(zipLibrary().zip_file_get_error(file)));
    if (read == 0) break;
    // Tested before appending, so the data never grows beyond the stated size, which has already
    // passed the limits.
    if (static_cast<quint64>(data.size()) + static_cast<quint64>(read) > entry->size)
      return fail(
          QStringLiteral("Der Eintrag %1 ist größer, als das Archiv angibt.").arg(entry->name));
    data.append(buffer, static_cast<qsizetype>(read));
  }
  // The entry changes only once all of it is read; after a failure it is still listed and can be
  // tried again. The index of -1 makes later loads return at once and makes writing use the data.
  entry->data = std::move(data);
  entry->sourceIndex = -1;
  return true;
}

}  // namespace

// Lists everything first and then loads entry by entry from the same opened archive. If one fails,
// those before it are held and the rest are only listed.
bool readEntries(const QString& archivePath, QList<Entry>* entries, QString* error,
                 const EntryLimits& limits) {
  entries->clear();
  zip_t* archive = openForReading(archivePath, error);
  if (!archive) return false;
  const auto closeArchive = qScopeGuard([archive] { zipLibrary().zip_discard(archive); });
  if (!listOpened(archive, entries, error)) return false;
  for (Entry& entry : *entries)
    if (!loadOpened(archive, &entry, limits, error)) return false;
  return true;
}

// The archive is closed again on return. The indexes in the list stay usable, because loadEntry
// and writeEntries reopen the file and compare the names.
bool listEntries(const QString& archivePath, QList<Entry>* entries, QString* error) {
  entries->clear();
  zip_t* archive = openForReading(archivePath, error);
  if (!archive) return false;
  const auto closeArchive = qScopeGuard([archive] { zipLibrary().zip_discard(archive); });
  return listOpened(archive, entries, error);
}

bool loadEntry(const QString& archivePath, Entry* entry, const EntryLimits& limits,
               QString* error) {
  // A held entry succeeds without the archive being opened, even if the file no longer exists.
  if (entry->sourceIndex < 0) return true;
  zip_t* archive = openForReading(archivePath, error);
  if (!archive) return false;
  const auto closeArchive = qScopeGuard([archive] { zipLibrary().zip_discard(archive); });
  return loadOpened(archive, entry, limits, error);
}

namespace {

// writeEntries from an opened source (null when every entry is held). The source stays open until
// the new archive is closed: libzip copies from it then.
bool writeFromOpened(const QString& archivePath, const QList<Entry>& entries, int level,
                     QString* error, zip_t* source, qdl::Placing placing = qdl::Placing::Replace,
                     bool* nameTaken = nullptr) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  // Tested before the new file is begun, so a missing source leaves nothing to clean up.
  for (const Entry& entry : entries)
    if (entry.sourceIndex >= 0 && !source) return fail(QStringLiteral("Das Quellarchiv fehlt."));
  // As packFile: the one writer's new file replaces the earlier archive once complete.
  qdl::ReplacingFile file(archivePath, placing);
  // Declared after `file`, so it runs while `file` still exists, on each return from here on and
  // after the commit has been tried. The return above leaves nameTaken unchanged.
  const auto taken = qScopeGuard([&file, nameTaken] {
    if (nameTaken) *nameTaken = file.NameTaken();
  });
  QString reason;
  zip_t* archive = OpenNew(file, reason);
  if (!archive) return fail(reason);
  // For failures between opening and a successful zip_close, which frees the archive itself; a
  // scope guard would free it twice. The text is a finished string by then, so it may come from
  // the archive being discarded.
  auto discard = [archive, &fail](const QString& text) {
    zipLibrary().zip_discard(archive);
    return fail(text);
  };
  for (const Entry& entry : entries) {
    const QByteArray name = entry.name.toUtf8();
    zip_source_t* data = nullptr;
    if (entry.sourceIndex >= 0) {
      // This index counts in the source, the one from zip_file_add in the new archive. If the
      // source's first entry is left out, its entry 3 becomes entry 2.
      const auto index = static_cast<zip_uint64_t>(entry.sourceIndex);
      const char* sourceName = zipLibrary().zip_get_name(source, index, ZIP_FL_ENC_GUESS);
      if (!sourceName || QString::fromUtf8(sourceName) != entry.name)
        return discard(QStringLiteral("Das Archiv wurde inzwischen geändert."));
      // The whole entry: libzip passes its packed data on as it is.
      data = zipLibrary().zip_source_zip(archive, source, index, 0, 0, -1);
    } else {
      // The buffers stay alive until zip_close, which reads them.
      data = zipLibrary().zip_source_buffer(archive, entry.data.constData(),
                                            static_cast<zip_uint64_t>(entry.data.size()), 0);
    }
    if (!data) return discard(archiveErrorText(archive));
    // With ZIP_FL_OVERWRITE a name that occurs twice in the list ends as one entry holding the
    // later content.
    const zip_int64_t index = zipLibrary().zip_file_add(archive, name.constData(), data,
                                                        ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      const QString text = archiveErrorText(archive);
      zipLibrary().zip_source_free(data);
      return discard(text);
    }
    // Setting a compression here would concern data that is already packed, so copied entries skip
    // it.
    if (entry.sourceIndex >= 0) continue;
    // A folder entry such as "word/" has no content worth deflating and is stored.
    const bool folder = entry.name.endsWith(u'/');
    if (zipLibrary().zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                              folder ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                              folder ? 0 : static_cast<zip_uint32_t>(level)) != 0)
      return discard(archiveErrorText(archive));
  }
  if (zipLibrary().zip_close(archive) != 0) return discard(archiveErrorText(archive));
  // The archive is already freed here, so a failed commit uses `fail` and not `discard`.
  return file.Commit() || fail(file.ErrorText());
}

}  // namespace

bool writeEntries(const QString& archivePath, const QList<Entry>& entries, int level,
                  QString* error, const QString& sourceArchive) {
  // The source is opened only if some entry is still in it. If one is but no source is named,
  // writeFromOpened gets null and reports the missing archive.
  const bool copies = std::any_of(entries.begin(), entries.end(),
                                  [](const Entry& entry) { return entry.sourceIndex >= 0; });
  if (!copies || sourceArchive.isEmpty())
    return writeFromOpened(archivePath, entries, level, error, nullptr);
  zip_t* source = openForReading(sourceArchive, error);
  if (!source) return false;
  // Held until writeFromOpened has returned. Source and target may be the same path, as the new
  // archive stands under another name until its commit.
  const auto closeSource = qScopeGuard([source] { zipLibrary().zip_discard(source); });
  return writeFromOpened(archivePath, entries, level, error, source);
}

Reader::~Reader() { close(); }

void Reader::close() {
  // zipLibrary() is asked only when an archive is open, so destroying an unused Reader neither
  // loads libzip nor throws because it is missing.
  if (archive_) zipLibrary().zip_discard(archive_);
  archive_ = nullptr;
}

bool Reader::open(const QString& archivePath, QList<Entry>* entries, QString* error) {
  close();
  entries->clear();
  // If the listing fails after a successful opening, the archive stays open until the next open or
  // the destructor.
  archive_ = openForReading(archivePath, error);
  return archive_ && listOpened(archive_, entries, error);
}

bool Reader::load(Entry* entry, const EntryLimits& limits, QString* error) {
  if (entry->sourceIndex < 0) return true;
  if (!archive_) {
    if (error) *error = QStringLiteral("Das Quellarchiv fehlt.");
    return false;
  }
  return loadOpened(archive_, entry, limits, error);
}

// The archive is only read and stays open, so more loads and writes can follow. Without an opened
// archive this still works as long as all entries are held.
bool Reader::writeTo(const QString& archivePath, const QList<Entry>& entries, int level,
                     QString* error, qdl::Placing placing, bool* nameTaken) {
  return writeFromOpened(archivePath, entries, level, error, archive_, placing, nameTaken);
}

}  // namespace archive
