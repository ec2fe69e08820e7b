// The one writer of the files the program replaces (exports, settings files), on real files: a
// link of the writer's own stays and the file it names is replaced with that file's rights,
// another account's link is refused and nothing is written, and a name as long as the folder
// takes is written too. Nothing is ever left beside the files, and nothing another account puts
// beside them is written through.

#include "base/ReplacingFile.h"
#include "tests/support/FileRights.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace test_replacing_file {

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void Put(const QString& path, const QByteArray& bytes, mode_t mode) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
  file.write(bytes);
  file.close();
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Writes `bytes` as an export does; the refusal of a link where there was one.
bool Write(const QString& target, const QByteArray& bytes, QString* refusal = nullptr) {
  qdl::ReplacingFile file(target);
  const bool written = file.Open() && file.File().write(bytes) == bytes.size() && file.Commit();
  if (refusal) *refusal = file.Refusal();
  return written;
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(ReplacingFile, AnOwnLinkStaysAndTheFileItNamesIsReplacedWithItsRights) {
  const testsupport::UmaskScope umask(022);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir top(dir.path());
  ASSERT_TRUE(top.mkdir(QStringLiteral("geteilt")));
  const struct {
    const char* name;
    QString link;
    QString target;  // as the link names it
    std::optional<mode_t> before;
    mode_t after;
  } cases[] = {
      {"a shared file", QStringLiteral("bericht.xlsx"),
       top.filePath(QStringLiteral("geteilt/a.xlsx")), 0666, 0666},
      {"a file not made yet", QStringLiteral("liste.csv"),
       top.filePath(QStringLiteral("geteilt/b.csv")), std::nullopt, 0644},
      {"a relative link", QStringLiteral("seite.html"), QStringLiteral("geteilt/c.html"), 0640,
       0640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString link = top.filePath(c.link);
    const QString target = top.absoluteFilePath(c.target);
    if (c.before) ASSERT_NO_FATAL_FAILURE(Put(target, "alt", *c.before));
    ASSERT_TRUE(QFile::link(c.target, link));
    ASSERT_TRUE(Write(link, "neu"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(Read(target), "neu");
    EXPECT_EQ(testsupport::RightsOf(target).Mode, c.after);
  }
  EXPECT_EQ(
      Entries(top.filePath(QStringLiteral("geteilt"))),
      (QStringList{QStringLiteral("a.xlsx"), QStringLiteral("b.csv"), QStringLiteral("c.html")}));
}

// Run as root, a link another account laid would make an export replace a file wherever it
// points; the user reads whose link it is.
TEST(ReplacingFile, AnotherAccountsLinkIsRefusedAndNothingIsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another account needs root";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString kept = dir.filePath(QStringLiteral("vertraulich.conf"));
  ASSERT_NO_FATAL_FAILURE(Put(kept, "alt", 0600));
  const QString link = dir.filePath(QStringLiteral("export.csv"));
  ASSERT_TRUE(QFile::link(kept, link));
  ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), testsupport::OtherAccount(),
                     static_cast<gid_t>(-1)),
            0);
  QString refusal;
  EXPECT_FALSE(Write(link, "neu", &refusal));
  EXPECT_TRUE(refusal.startsWith(QStringLiteral("Die Datei ") + link +
                                 QStringLiteral(" ist eine Verknüpfung des Benutzers ")))
      << refusal;
  EXPECT_EQ(Read(kept), "alt");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(Entries(dir.path()),
            (QStringList{QStringLiteral("export.csv"), QStringLiteral("vertraulich.conf")}));
}

// The new file beside the target keeps within the folder's limit for a name.
TEST(ReplacingFile, NamesAsLongAsTheFolderTakesAreWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* name;
    QString file;
    bool exists;
  } cases[] = {
      {"250 bytes", QString(246, u'a') + QStringLiteral(".csv"), false},
      {"255 bytes", QString(250, u'b') + QStringLiteral(".xlsx"), false},
      {"255 bytes replacing a file", QString(250, u'c') + QStringLiteral(".html"), true},
      {"255 bytes of two-byte letters", QString(125, u'ä') + QStringLiteral(".xlsx"), false},
  };
  QStringList names;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(QFile::encodeName(c.file).size(), 255);
    const QString path = dir.filePath(c.file);
    if (c.exists) ASSERT_NO_FATAL_FAILURE(Put(path, "alt", 0644));
    EXPECT_TRUE(Write(path, "neu"));
    EXPECT_EQ(Read(path), "neu");
    names << c.file;
  }
  names.sort();
  EXPECT_EQ(Entries(dir.path()), names);
}

// In a folder every account may write to (no sticky bit), a colleague swaps whatever the writer
// put beside the target for a link to a file of the writer's, or for a file of their own, while
// a library writes the new file by name. Neither is written through nor put in place.
TEST(ReplacingFile, WhatOthersPutBesideTheTargetIsNeitherWrittenNorPutInPlace) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString shared = dir.filePath(QStringLiteral("geteilt"));
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
  const QString victim = dir.filePath(QStringLiteral("bashrc"));
  const QString target = QDir(shared).filePath(QStringLiteral("bericht.xlsx"));
  for (const bool asLink : {true, false}) {
    SCOPED_TRACE(asLink ? "a link" : "a file of their own");
    ASSERT_NO_FATAL_FAILURE(Put(victim, "eigenes", 0644));
    qdl::ReplacingFile file(target);
    ASSERT_TRUE(file.Open()) << file.ErrorText();
    file.File().close();
    // The new file lies in a folder only the writer may enter.
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(file.Path()).path()).constData(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.st_uid, ::geteuid());
    QStringList beside = Entries(shared);
    beside.removeAll(QStringLiteral("bericht.xlsx"));
    ASSERT_EQ(beside.size(), 1);
    const QString put = QDir(shared).filePath(beside.front());
    ASSERT_TRUE(QFile::rename(put, QDir(shared).filePath(QStringLiteral("weg"))));
    if (asLink) {
      ASSERT_TRUE(QFile::link(victim, put));
    } else {
      ASSERT_NO_FATAL_FAILURE(Put(put, "fremd", 0666));
    }
    // As libxlsxwriter and libzip write: fopen by name.
    FILE* library = std::fopen(QFile::encodeName(file.Path()).constData(), "wb");
    ASSERT_NE(library, nullptr);
    std::fputs("neu", library);
    ASSERT_EQ(std::fclose(library), 0);
    EXPECT_TRUE(file.Commit()) << file.ErrorText();
    EXPECT_EQ(Read(victim), "eigenes");
    EXPECT_EQ(Read(target), "neu");
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    QFile::remove(put);
    QDir(QDir(shared).filePath(QStringLiteral("weg"))).removeRecursively();
    QFile::remove(QDir(shared).filePath(QStringLiteral("weg")));
  }
}

}  // namespace test_replacing_file
