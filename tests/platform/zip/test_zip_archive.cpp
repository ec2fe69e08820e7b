// Backup archives: one file packed and unpacked again; archives that are spanned, damaged or no
// zip at all; first entries whose names would leave the folder.

#include "platform/zip/ZipArchive.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

namespace test_zip_archive {

// An ASSERT in a helper ends only the helper, so the calling test runs on after a failure here.
// Opening with WriteOnly empties an existing file, which lets a test put new bytes under the same
// path, and the destructor of `file` flushes and closes it before the caller goes on.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Gives an empty array both for an empty file and for one that cannot be opened, so compare the
// result with content that is not empty.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An archive with the given entries (name, content) in this order, stored as libzip writes them.
void WriteArchive(const QString& path,
                  const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
  int error = 0;
  // ZIP_TRUNCATE drops the entries of an archive already at this path; without it a second call
  // would add to the old ones and the first entry would stay the earlier one.
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, content] : entries) {
    // The last argument 0 leaves the buffer with the caller. libzip does not copy it and reads it
    // only in zip_close, so `entries` has to stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, content.constData(),
                                             static_cast<zip_uint64_t>(content.size()), 0);
    // ZIP_FL_ENC_RAW takes the bytes of the name as they are, so names such as "../x" reach the
    // archive unaltered. After a successful call the archive owns `source`, and nothing here frees
    // it.
    ASSERT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_RAW), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

class BackupZip : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    // Two levels down, so that an entry "../x" would land at out/x, still inside the temporary
    // folder, where a test can look for it.
    unpackTo = temp.filePath(QStringLiteral("out/inner"));
    ASSERT_TRUE(QDir().mkpath(unpackTo));
  }
  QTemporaryDir temp;
  QString unpackTo;
};

TEST_F(BackupZip, PackedFileComesBackUnderItsNameDeflated) {
  const QString source = temp.filePath(QStringLiteral("E804E.bak"));
  QByteArray content;
  // Repeats 97 different lines, 177930 bytes in all, which deflate shrinks far below the quarter
  // asked for further down; a merely stored entry would miss that limit.
  for (int i = 0; i < 20000; ++i) content += "Zeile " + QByteArray::number(i % 97) + '\n';
  WriteFile(source, content);
  const QString archivePath = temp.filePath(QStringLiteral("Sicherung.zip"));
  // Text that is no zip already lies under the target name, so packFile passes only if it replaces
  // the file instead of opening it as an archive to add to.
  WriteFile(archivePath, "an older archive");

  QString error;
  ASSERT_TRUE(archive::packFile(archivePath, source, archive::kBackupLevel, &error))
      << error.toStdString();
  EXPECT_LT(QFileInfo(archivePath).size(), content.size() / 4);

  int code = 0;
  zip_t* check = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(zip_get_num_entries(check, 0), 1);
  zip_stat_t stat;
  ASSERT_EQ(zip_stat_index(check, 0, 0, &stat), 0);
  // The entry carries the bare file name, without the folder of `source`; unpackFirstEntry would
  // refuse a name with a folder in it, as the next test shows.
  EXPECT_STREQ(stat.name, "E804E.bak");
  EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
  // Closes the archive without writing anything back, and also ends the life of `stat.name`, which
  // points into it.
  zip_discard(check);

  const archive::UnpackResult result = archive::unpackFirstEntry(archivePath, unpackTo);
  ASSERT_EQ(result.status, archive::UnpackStatus::Ok) << result.error.toStdString();
  EXPECT_EQ(result.path, QDir(unpackTo).filePath(QStringLiteral("E804E.bak")));
  EXPECT_EQ(ReadFile(result.path), content);
}

TEST_F(BackupZip, OnlyThePlainFirstEntryIsUnpacked) {
  struct Case {
    const char* first;
    archive::UnpackStatus expected;
  };
  // Covers a step to the parent, an absolute path, a subfolder and the parent's own name. Even the
  // harmless looking "sub/x" counts as unsafe: only a name without any folder part is accepted.
  const Case cases[] = {
      {"../x", archive::UnpackStatus::UnsafeEntry},
      {"/x", archive::UnpackStatus::UnsafeEntry},
      {"sub/x", archive::UnpackStatus::UnsafeEntry},
      {"..", archive::UnpackStatus::UnsafeEntry},
      {"x", archive::UnpackStatus::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // Clears out/ with everything below it, so that a file left by one case cannot pass or fail
    // the next one.
    QDir(temp.filePath(QStringLiteral("out"))).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(unpackTo));
    const QString archivePath = temp.filePath(QStringLiteral("odd.zip"));
    // A good second entry follows each name, which would show up in the folder if unpacking
    // skipped a refused first entry and took the next.
    WriteArchive(archivePath, {{c.first, "first"}, {"second", "second"}});

    const archive::UnpackResult result = archive::unpackFirstEntry(archivePath, unpackTo);
    EXPECT_EQ(result.status, c.expected);
    // Nothing beside or above the folder, and never the second entry.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("out/x"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/x")));
    EXPECT_FALSE(QFileInfo::exists(QDir(unpackTo).filePath(QStringLiteral("second"))));
    const QStringList inside = QDir(unpackTo).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    // AllEntries lists folders too, so for "sub/x" not even an empty folder `sub` may be left
    // behind.
    EXPECT_EQ(inside, c.expected == archive::UnpackStatus::Ok ? QStringList{"x"} : QStringList{});
  }
}

TEST_F(BackupZip, SpannedTruncatedDamagedAndForeignFilesAreIncomplete) {
  const QString source = temp.filePath(QStringLiteral("db.bak"));
  QByteArray content;
  // Multiplying by one prime modulo another gives 5000 different numbers in scattered order (0,
  // 7919, 5831, 3743, ...), which compress poorly and leave enough packed data for the damage done
  // below.
  for (int i = 0; i < 5000; ++i) content += QByteArray::number(i * 7919 % 10007) + ';';
  WriteFile(source, content);
  const QString good = temp.filePath(QStringLiteral("good.zip"));
  ASSERT_TRUE(archive::packFile(good, source, archive::kBackupLevel, nullptr));
  const QByteArray bytes = ReadFile(good);
  // Looks for the signature of the end of central directory record from the back, since that
  // record closes the archive.
  const qsizetype eocd = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
  ASSERT_GT(eocd, 0);

  QByteArray spanned = bytes;  // the last disk of a set: this disk 1, central directory on disk 1
  // Both disk numbers are 16-bit little-endian fields, at offsets 4 and 6 of the record, so
  // setting the low byte turns 0 into 1.
  spanned[eocd + 4] = 1;
  spanned[eocd + 6] = 1;
  QByteArray damaged = bytes;  // a byte of the deflated data changed: the CRC does not match
  // The local header takes 30 bytes and the name "db.bak" 6 more, so without extra fields the data
  // starts at 36 and byte 60 lies well inside it. XOR with a value other than zero changes the
  // byte whatever it was.
  damaged[60] = static_cast<char>(damaged[60] ^ 0x55);

  const std::pair<const char*, QByteArray> cases[] = {
      {"spanned", spanned},         {"truncated", bytes.left(bytes.size() / 2)},
      {"damaged", damaged},         {"no zip", QByteArray("Dies ist keine Sicherung.\n")},
      {"empty file", QByteArray()},
  };
  for (const auto& [name, data] : cases) {
    SCOPED_TRACE(name);
    const QString path = temp.filePath(QStringLiteral("case.zip"));
    WriteFile(path, data);
    const archive::UnpackResult result = archive::unpackFirstEntry(path, unpackTo);
    EXPECT_EQ(result.status, archive::UnpackStatus::Incomplete) << result.error.toStdString();
    // Hidden files count as well, so a partly written file under a dot name would be noticed. This
    // matters most for "damaged", whose directory is intact and whose fault shows only while the
    // data is unpacked.
    EXPECT_TRUE(QDir(unpackTo).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden));
  }
}

}  // namespace test_zip_archive

namespace test_zip_archive {

// Archives of many entries held in memory: Word documents read and written back whole.
TEST(ZipEntries, AllEntriesComeBackInOrderAndDamageIsRefused) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString path = temp.filePath(QStringLiteral("Brief.docx"));
  QByteArray binary;
  // Since 7 and 256 share no factor, each run of 256 bytes holds every byte value once, zero
  // included; data handled as text would come back cut or altered. The 70000 bytes also exceed 64
  // KiB.
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>(i * 7 % 256);
  // Besides ordinary content the list has a folder entry ("word/"), an empty file and bytes
  // outside ASCII, all of which must survive the round trip.
  const QList<archive::Entry> entries{
      {QStringLiteral("[Content_Types].xml"), "<Types/>"},
      {QStringLiteral("word/"), {}},
      {QStringLiteral("word/document.xml"), "<w:document>Grüße</w:document>"},
      {QStringLiteral("word/media/bild.bin"), binary},
      {QStringLiteral("leer.txt"), {}}};
  WriteFile(path, "an older file");
  QString error;
  ASSERT_TRUE(archive::writeEntries(path, entries, 6, &error)) << error.toStdString();

  QList<archive::Entry> read;
  ASSERT_TRUE(archive::readEntries(path, &read, &error)) << error.toStdString();
  // Ends the test on a different count, as the loop below indexes `read` by the positions of
  // `entries`.
  ASSERT_EQ(read.size(), entries.size());
  for (qsizetype i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(read[i].name, entries[i].name);
    EXPECT_EQ(read[i].data, entries[i].data) << entries[i].name.toStdString();
  }

  QByteArray damaged = ReadFile(path);
  // Half the file lacks the central directory, which stands at the end of a zip, so there is no
  // list of entries to read.
  damaged.truncate(damaged.size() / 2);
  WriteFile(path, damaged);
  EXPECT_FALSE(archive::readEntries(path, &read, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(
      archive::writeEntries(temp.filePath(QStringLiteral("fehlt/x.docx")), entries, 6, &error));
}

// Entries only listed are copied from the old archive as they are packed, also when the new
// archive replaces the old one; an archive changed since it was listed is not copied from.
TEST(ZipEntries, ListedEntriesAreCopiedFromTheSourceAsPacked) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString path = temp.filePath(QStringLiteral("Brief.docx"));
  QByteArray picture;
  for (int i = 0; i < 300000; ++i) picture += static_cast<char>(i % 251);
  WriteArchive(path, {{"word/document.xml", "<alt/>"}, {"word/media/bild.bin", picture}});

  QList<archive::Entry> listed;
  QString error;
  ASSERT_TRUE(archive::listEntries(path, &listed, &error)) << error.toStdString();
  ASSERT_EQ(listed.size(), 2);
  // The size comes from the archive's directory while `data` stays empty: a listed entry knows its
  // length without having been unpacked.
  EXPECT_EQ(listed[1].size, 300000u);
  EXPECT_TRUE(listed[1].data.isEmpty());
  ASSERT_TRUE(archive::loadEntry(path, &listed[0], {}, &error)) << error.toStdString();
  EXPECT_EQ(listed[0].data, "<alt/>");
  // Only this entry has been loaded and now carries new content. The picture still has empty
  // `data` with a size of 300000, and writeEntries must fetch it from the source instead of
  // writing an empty entry.
  listed[0].data = "<neu/>";
  // The last argument names the source of unloaded entries, here the target itself, so the old
  // archive must stay readable until the picture has been copied.
  ASSERT_TRUE(archive::writeEntries(path, listed, 6, &error, path)) << error.toStdString();

  QList<archive::Entry> after;
  ASSERT_TRUE(archive::listEntries(path, &after, &error));
  EXPECT_EQ(after[1].packedSize, listed[1].packedSize) << "copied as packed, not packed anew";
  ASSERT_TRUE(archive::readEntries(path, &after, &error)) << error.toStdString();
  EXPECT_EQ(after[0].data, "<neu/>");
  EXPECT_EQ(after[1].data, picture);

  // The new archive has two entries as well, so the count alone does not tell that it is no longer
  // the one listed.
  WriteArchive(path, {{"andere.xml", "<x/>"}, {"word/media/anderes.bin", "y"}});
  EXPECT_FALSE(archive::writeEntries(temp.filePath(QStringLiteral("neu.docx")), listed, 6, &error,
                                     path));
  EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("neu.docx"))));
}

// One reader serves the whole change of a document: it lists, reads and copies from the archive
// it opened, also when the file was replaced since (the new document holds what was read, not a
// mixture of two archives); a reader that opened nothing has nothing to copy from.
TEST(ZipEntries, AReaderCopiesFromTheArchiveItOpened) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString path = temp.filePath(QStringLiteral("Vorlage.docx"));
  QByteArray picture;
  for (int i = 0; i < 300000; ++i) picture += static_cast<char>(i % 251);
  WriteArchive(path, {{"word/document.xml", "<alt/>"}, {"word/media/bild.bin", picture}});

  archive::Reader reader;
  QList<archive::Entry> entries;
  QString error;
  ASSERT_TRUE(reader.open(path, &entries, &error)) << error.toStdString();
  ASSERT_EQ(entries.size(), 2);
  ASSERT_TRUE(reader.load(&entries[0], {}, &error)) << error.toStdString();
  EXPECT_EQ(entries[0].data, "<alt/>");
  ASSERT_TRUE(QFile::remove(path));
  // From here the path holds one entry under another name, so the picture found in the target
  // below can only have come through the reader.
  WriteArchive(path, {{"andere.xml", "<x/>"}});

  entries[0].data = "<neu/>";
  const QString target = temp.filePath(QStringLiteral("Vertrag.docx"));
  ASSERT_TRUE(reader.writeTo(target, entries, 6, &error)) << error.toStdString();
  QList<archive::Entry> written;
  ASSERT_TRUE(archive::readEntries(target, &written, &error)) << error.toStdString();
  ASSERT_EQ(written.size(), 2);
  EXPECT_EQ(written[0].data, "<neu/>");
  EXPECT_EQ(written[1].data, picture);

  archive::Reader unopened;
  // The same string served the calls above; emptied first, it shows that the text checked below
  // comes from this call.
  error.clear();
  EXPECT_FALSE(unopened.writeTo(temp.filePath(QStringLiteral("leer.docx")), entries, 6, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("leer.docx"))));
}

}  // namespace test_zip_archive
