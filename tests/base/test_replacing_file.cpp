// The one writer of the files the program replaces (exports, settings files), on real files: a
// link of the writer's own stays and the file it names is replaced with that file's rights,
// another account's link is refused and nothing is written, and a name as long as the folder
// takes is written too. Nothing is ever left beside the files, and nothing another account puts
// beside them is written through. Where the file system keeps no modes (a Windows share, a FAT
// stick), the file is written beside its target; a file that must be new never replaces one.
// What a stopped writer left goes with the next write, and nothing else: the user's own copies
// beside a file stay, and so does what a seat of another machine on the same share writes.

#include "base/ReplacingFile.h"
#include "tests/support/FileRights.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/OtherSeat.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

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

// Writes `bytes` as a file that must be new; the error where it is not written.
bool WriteNew(const QString& target, const QByteArray& bytes, QString* error) {
  qdl::ReplacingFile file(target, qdl::Placing::NewOnly);
  const bool written = file.Open() && file.File().write(bytes) == bytes.size() && file.Commit();
  *error = file.ErrorText();
  EXPECT_EQ(file.NameTaken(), !written && QFileInfo(target).exists()) << error->toStdString();
  return written;
}

// The folder a new file written by name lies in, its /proc name resolved.
QString FolderOf(const QString& newFile) {
  return QFileInfo(QFileInfo(newFile).path()).canonicalFilePath();
}

// How file systems that keep no modes answer a change of one.
int ChmodRefused(int, mode_t) {
  errno = EPERM;
  return -1;
}
int ChmodUnknown(int, mode_t) {
  errno = ENOSYS;
  return -1;
}
int ChmodUnsupported(int, mode_t) {
  errno = EOPNOTSUPP;
  return -1;
}
// The mount's mode, whatever is asked.
int ChmodIgnored(int fd, mode_t) { return ::fchmod(fd, 0755); }

class ModeSetterScope {
 public:
  explicit ModeSetterScope(qdl::ModeSetter setter) { qdl::setModeSetter(setter); }
  ~ModeSetterScope() { qdl::setModeSetter(nullptr); }
  ModeSetterScope(const ModeSetterScope&) = delete;
  ModeSetterScope& operator=(const ModeSetterScope&) = delete;
};

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// A share that keeps no modes and a FAT stick below `dir`, where they can be mounted.
struct ShareAndStick {
  explicit ShareAndStick(const QTemporaryDir& dir)
      : ShareFolder(dir.filePath(QStringLiteral("freigabe"))),
        StickFolder(dir.filePath(QStringLiteral("stick"))),
        Share(testsupport::ModelessFileSystem::Share, ShareFolder),
        Stick(testsupport::ModelessFileSystem::Stick, StickFolder) {}
  // Why one is missing; empty where both are there.
  QString Missing() const {
    QStringList why;
    if (!Share) why << QStringLiteral("no share: ") + Share.Reason();
    if (!Stick) why << QStringLiteral("no stick: ") + Stick.Reason();
    return why.join(QStringLiteral("; "));
  }

  const QString ShareFolder;
  const QString StickFolder;
  const testsupport::ModelessFileSystem Share;
  const testsupport::ModelessFileSystem Stick;
};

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
    if (c.before) {
      ASSERT_NO_FATAL_FAILURE(Put(target, "alt", *c.before));
    }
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
  // The failure names the file once, then says why.
  qdl::ReplacingFile file(link);
  EXPECT_FALSE(file.Open());
  const QString failure =
      file.FailureText(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(link));
  EXPECT_EQ(failure.count(link), 1) << failure;
  EXPECT_TRUE(failure.contains(QStringLiteral(" Sie ist eine Verknüpfung des Benutzers ")))
      << failure;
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
    if (c.exists) {
      ASSERT_NO_FATAL_FAILURE(Put(path, "alt", 0644));
    }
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
    const QString newFile = file.OpenByName();
    ASSERT_FALSE(newFile.isEmpty()) << file.ErrorText();
    // The new file lies in a folder only the writer may enter.
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(newFile).path()).constData(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.st_uid, ::geteuid());
    // Beside the target: the writer's folder, and the lock that names its writer.
    QStringList beside = Entries(shared);
    beside.removeAll(QStringLiteral("bericht.xlsx"));
    ASSERT_EQ(beside.size(), 2);
    beside.removeIf([](const QString& name) { return name.endsWith(QStringLiteral(".lock")); });
    ASSERT_EQ(beside.size(), 1);
    const QString put = QDir(shared).filePath(beside.front());
    ASSERT_TRUE(QFile::rename(put, QDir(shared).filePath(QStringLiteral("weg"))));
    if (asLink) {
      ASSERT_TRUE(QFile::link(victim, put));
    } else {
      ASSERT_NO_FATAL_FAILURE(Put(put, "fremd", 0666));
    }
    // As libxlsxwriter and libzip write: fopen by name.
    FILE* library = std::fopen(QFile::encodeName(newFile).constData(), "wb");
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

// Only where another account may make names in the target's folder does the new file need a
// folder of the writer's own. Where the file system keeps no modes (chmod refused, unknown,
// unsupported or ignored), that folder would not be the writer's alone: the file system's own
// rights decide, the new file lies beside the target, and the folder made for it goes.
TEST(ReplacingFile, WhereTheFileSystemKeepsNoModesTheFileIsWrittenBesideItsTarget) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* name;
    qdl::ModeSetter setter;
  } fileSystems[] = {{"keeps modes", nullptr},
                     {"chmod refused", ChmodRefused},
                     {"chmod unknown", ChmodUnknown},
                     {"chmod unsupported", ChmodUnsupported},
                     {"chmod ignored", ChmodIgnored}};
  int run = 0;
  for (const auto& fileSystem : fileSystems) {
    for (const mode_t folderMode : {mode_t{0777}, mode_t{0700}}) {
      for (const bool exists : {false, true}) {
        SCOPED_TRACE(testing::Message() << fileSystem.name << ", folder " << std::oct << folderMode
                                        << (exists ? ", replacing" : ", new"));
        const QString folder = dir.filePath(QStringLiteral("ordner%1").arg(run++));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
        const QString target = QDir(folder).filePath(QStringLiteral("Adressen.csv"));
        if (exists) {
          ASSERT_NO_FATAL_FAILURE(Put(target, "alt", 0644));
        }
        const ModeSetterScope modes(fileSystem.setter);
        {
          qdl::ReplacingFile file(target);
          const QString newFile = file.OpenByName();
          ASSERT_FALSE(newFile.isEmpty()) << file.ErrorText();
          const bool besideTarget = FolderOf(newFile) == QFileInfo(folder).canonicalFilePath();
          EXPECT_EQ(besideTarget, fileSystem.setter != nullptr);
          QFile written(newFile);
          ASSERT_TRUE(written.open(QIODevice::WriteOnly));
          ASSERT_EQ(written.write("neu"), 3);
          written.close();
          EXPECT_TRUE(file.Commit()) << file.ErrorText();
        }
        EXPECT_EQ(Read(target), "neu");
        EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("Adressen.csv")});
      }
    }
  }
}

// A file that must be new is put in place only where nothing stands at its name, also where
// something came there while it was written; what stands there stays, and nothing is left
// beside it. Written through its handle only, it has no name until then.
TEST(ReplacingFile, AFileThatMustBeNewNeverReplacesOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString other = dir.filePath(QStringLiteral("anderes"));
  ASSERT_NO_FATAL_FAILURE(Put(other, "anderes", 0644));
  enum class Standing { Nothing, File, Link, CameMeanwhile };
  const struct {
    const char* name;
    Standing standing;
  } cases[] = {{"nothing at the name", Standing::Nothing},
               {"a signed document", Standing::File},
               {"a link without its file", Standing::Link},
               {"a document made meanwhile", Standing::CameMeanwhile}};
  int run = 0;
  for (const auto& c : cases) {
    for (const mode_t folderMode : {mode_t{0777}, mode_t{0700}}) {
      SCOPED_TRACE(testing::Message() << c.name << ", folder " << std::oct << folderMode);
      const QString folder = dir.filePath(QStringLiteral("ordner%1").arg(run++));
      ASSERT_TRUE(QDir().mkdir(folder));
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
      const QString target = QDir(folder).filePath(QStringLiteral("Vertrag_01-02-2026.docx"));
      if (c.standing == Standing::File) {
        ASSERT_NO_FATAL_FAILURE(Put(target, "signiert", 0644));
      }
      if (c.standing == Standing::Link) {
        ASSERT_TRUE(QFile::link(QStringLiteral("weg"), target));
      }
      {
        qdl::ReplacingFile file(target, qdl::Placing::NewOnly);
        const bool opened = file.Open();
        // It has no name until it is in place.
        if (opened) {
          EXPECT_EQ(Entries(folder), QStringList{});
        }
        bool written = opened && file.File().write("neu") == 3;
        if (c.standing == Standing::CameMeanwhile) {
          ASSERT_NO_FATAL_FAILURE(Put(target, "signiert", 0644));
        }
        written = written && file.Commit();
        EXPECT_EQ(written, c.standing == Standing::Nothing);
        EXPECT_EQ(opened, c.standing == Standing::Nothing || c.standing == Standing::CameMeanwhile);
        EXPECT_EQ(file.NameTaken(), !written);
        if (!written) {
          EXPECT_EQ(
              file.ErrorText(),
              QStringLiteral("Die Datei %1 gibt es schon; sie wird nicht ersetzt.").arg(target));
        }
        if (c.standing == Standing::Link)
          EXPECT_TRUE(QFileInfo(target).isSymLink());
        else
          EXPECT_EQ(Read(target), written ? "neu" : "signiert");
      }
      // The file made for it goes with the writer.
      EXPECT_EQ(Entries(folder), QStringList{QFileInfo(target).fileName()});
    }
  }
  EXPECT_EQ(Read(other), "anderes");
}

// On a real share mounted without Unix extensions and a real FAT stick, exports and settings are
// written and replaced, a file that must be new is refused where one stands, and nothing is
// left beside them.
TEST(ReplacingFile, FilesAreWrittenOnAShareAndAStickThatKeepNoModes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* name;
    testsupport::ModelessFileSystem::Kind kind;
  } mounts[] = {{"share", testsupport::ModelessFileSystem::Share},
                {"stick", testsupport::ModelessFileSystem::Stick}};
  QStringList skipped;
  for (const auto& m : mounts) {
    SCOPED_TRACE(m.name);
    const QString folder = dir.filePath(QString::fromLatin1(m.name));
    const testsupport::ModelessFileSystem mounted(m.kind, folder);
    if (!mounted) {
      skipped << QStringLiteral("%1: %2").arg(QString::fromLatin1(m.name), mounted.Reason());
      continue;
    }
    const QString target = QDir(folder).filePath(QStringLiteral("Adressen.csv"));
    EXPECT_TRUE(Write(target, "neu"));
    EXPECT_EQ(Read(target), "neu");
    EXPECT_TRUE(Write(target, "ersetzt"));
    EXPECT_EQ(Read(target), "ersetzt");
    QString error;
    EXPECT_FALSE(WriteNew(target, "doppelt", &error));
    EXPECT_EQ(Read(target), "ersetzt");
    const QString document = QDir(folder).filePath(QStringLiteral("Brief.txt"));
    EXPECT_TRUE(WriteNew(document, "neu", &error)) << error;
    EXPECT_EQ(Read(document), "neu");
    // As a dropped document is copied.
    const QString copy = QDir(folder).filePath(QStringLiteral("Kopie.txt"));
    EXPECT_TRUE(WriteNew(copy, "kopiert", &error)) << error;
    EXPECT_FALSE(WriteNew(copy, "doppelt", &error));
    EXPECT_EQ(Read(copy), "kopiert");
    EXPECT_EQ(Entries(folder),
              (QStringList{QStringLiteral("Adressen.csv"), QStringLiteral("Brief.txt"),
                           QStringLiteral("Kopie.txt")}));
  }
  if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}

// A writer killed while it writes (by name, as the libraries write, or through its handle) leaves
// at most its own new file or folder; the next write of the same target removes it, in a folder
// only the writer enters, in a shared one, on a share that keeps no modes and on a FAT stick,
// and what a living writer of the target holds stays.
TEST(ReplacingFile, WhatAKilledWriterLeftGoesWithTheNextWriteOfItsTarget) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const ShareAndStick mounted(dir);
  const QString share = mounted.ShareFolder;
  const QString stick = mounted.StickFolder;
  struct Place {
    const char* name;
    QString folder;
    mode_t mode;  // 0: the file system keeps none
  };
  std::vector<Place> places{{"a folder only the writer enters", dir.filePath("privat"), 0700},
                            {"a shared folder", dir.filePath("geteilt"), 0777}};
  if (mounted.Share) places.push_back({"a share without modes", share, 0});
  if (mounted.Stick) places.push_back({"a FAT stick", stick, 0});
  for (const Place& place : places) {
    for (const bool byName : {true, false}) {
      SCOPED_TRACE(testing::Message() << place.name << (byName ? ", by name" : ", by handle"));
      ASSERT_TRUE(QDir().mkpath(place.folder));
      if (place.mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(place.folder).constData(), place.mode), 0);
      }
      const QString target = QDir(place.folder).filePath(QStringLiteral("Bericht.xlsx"));
      QFile earlier(target);
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
      earlier.write("alt");
      earlier.close();
      testsupport::OtherSeat killed(testsupport::OtherSeat::ThisMachine, {[&] {
                                      // Left open: the seat is killed while it writes.
                                      auto* file = new qdl::ReplacingFile(target);
                                      const bool opened =
                                          byName ? !file->OpenByName().isEmpty() : file->Open();
                                      if (opened && !byName) file->File().write("halb");
                                      if (opened) file->File().flush();
                                      return opened;
                                    }});
      ASSERT_TRUE(killed.Next()) << "the killed writer did not open its file";
      // A living writer's new file stays.
      qdl::ReplacingFile living(target);
      const QString livingName = living.OpenByName();
      EXPECT_FALSE(livingName.isEmpty()) << living.ErrorText();
      killed.Kill();
      EXPECT_TRUE(Write(target, "neu"));
      EXPECT_TRUE(QFileInfo::exists(livingName));
      EXPECT_TRUE(living.Commit()) << living.ErrorText();
      EXPECT_EQ(Read(target), "");
      EXPECT_EQ(Entries(place.folder), QStringList{QStringLiteral("Bericht.xlsx")});
      QFile::remove(target);
    }
  }
  if (!mounted.Missing().isEmpty()) GTEST_SKIP() << mounted.Missing().toStdString();
}

// The copies people keep beside a file, named as people name them, on a local disk, a share and
// a FAT stick: a write of the file, by its handle or by name, leaves every one as it was.
TEST(ReplacingFile, TheUsersCopiesBesideAFileSurviveItsWrite) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const ShareAndStick mounted(dir);
  const QString share = mounted.ShareFolder;
  const QString stick = mounted.StickFolder;
  std::vector<std::pair<const char*, QString>> places{{"a local disk", dir.filePath("lokal")}};
  if (mounted.Share) places.emplace_back("a share", share);
  if (mounted.Stick) places.emplace_back("a FAT stick", stick);
  const QStringList copies{
      QStringLiteral("Adressen.csv.backup"), QStringLiteral("Adressen.csv.231218"),
      QStringLiteral("Adressen.csv.kopie1"), QStringLiteral("Adressen.csv.backup.Januar"),
      QStringLiteral("Adressen.csv.alt")};
  const QString privateFolder = QStringLiteral("Adressen.csv.sicher");
  const QStringList files = copies + QStringList{privateFolder + QStringLiteral("/liste.txt")};
  for (const auto& [name, folder] : places) {
    for (const bool byName : {true, false}) {
      SCOPED_TRACE(testing::Message() << name << (byName ? ", by name" : ", by handle"));
      const QDir here(folder);
      ASSERT_TRUE(here.mkpath(privateFolder));
      // A private folder where the file system keeps modes.
      ::chmod(QFile::encodeName(here.filePath(privateFolder)).constData(), 0700);
      for (const QString& copy : files) {
        QFile file(here.filePath(copy));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << copy;
        file.write("die Kopie des Benutzers");
      }
      const QString target = here.filePath(QStringLiteral("Adressen.csv"));
      if (byName) {
        qdl::ReplacingFile file(target);
        const QString newFile = file.OpenByName();
        ASSERT_FALSE(newFile.isEmpty()) << file.ErrorText();
        QFile written(newFile);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("neu");
        written.close();
        EXPECT_TRUE(file.Commit()) << file.ErrorText();
      } else {
        EXPECT_TRUE(Write(target, "neu"));
      }
      EXPECT_EQ(Read(target), "neu");
      for (const QString& copy : files)
        EXPECT_EQ(Read(here.filePath(copy)), "die Kopie des Benutzers") << copy.toStdString();
      EXPECT_EQ(Entries(folder).size(), copies.size() + 2);
    }
  }
  if (!mounted.Missing().isEmpty()) GTEST_SKIP() << mounted.Missing().toStdString();
}

// Two seats write one file on a share, each through a mount of its own, as two machines reach
// it: a file lock taken through one mount is not seen through the other. The second seat's write
// leaves the first seat's new file, which then goes in place. What a seat of another machine
// left when its machine went down stays until it is older than the age, and goes then.
TEST(ReplacingFile, AWriteOnAShareLeavesWhatAnotherSeatWritesThere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const testsupport::TwoMachinesShare machines(dir.path());
  if (!machines) GTEST_SKIP() << "no two mounts: " << machines.Reason().toStdString();
  const QString& shared = machines.Shared;
  const QString onFirst = dir.filePath(QStringLiteral("a/Liste.csv"));
  const QString onSecond = dir.filePath(QStringLiteral("b/Liste.csv"));
  ASSERT_TRUE(Write(onFirst, "alt"));
  // A seat writing by name, as a library does, that goes on when asked.
  std::unique_ptr<qdl::ReplacingFile> file;
  const auto open = [&] {
    file = std::make_unique<qdl::ReplacingFile>(onFirst);
    const QString name = file->OpenByName();
    QFile written(name);
    return !name.isEmpty() && written.open(QIODevice::WriteOnly) && written.write("von a") == 5;
  };
  testsupport::OtherSeat here(testsupport::OtherSeat::ThisMachine,
                              {open, [&] { return file->Commit(); }});
  testsupport::OtherSeat there(testsupport::OtherSeat::AnotherMachine, {open});
  if (!there) GTEST_SKIP() << there.Reason().toStdString();
  ASSERT_TRUE(here.Next());
  ASSERT_TRUE(there.Next());
  there.Kill();
  EXPECT_TRUE(Write(onSecond, "von b"));
  EXPECT_TRUE(here.Next()) << "the first seat's new file was taken";
  EXPECT_EQ(Read(onSecond), "von a");

  QStringList left = Entries(shared);
  left.removeAll(QStringLiteral("Liste.csv"));
  ASSERT_EQ(left.filter(QStringLiteral(".lock")).size(), 1) << left.join(u' ').toStdString();
  EXPECT_TRUE(Write(onSecond, "noch einmal"));
  EXPECT_EQ(Entries(shared).size(), left.size() + 1) << "the other machine's is kept for days";
  // Older than the age: its machine is taken for gone.
  const testsupport::LeftoverAgeScope age(std::chrono::hours(1));
  const QString lock = QDir(shared).filePath(left.filter(QStringLiteral(".lock")).front());
  ASSERT_TRUE(testsupport::AgeFile(lock, 2 * 3600));
  EXPECT_TRUE(Write(onSecond, "zuletzt"));
  EXPECT_EQ(Entries(shared), QStringList{QStringLiteral("Liste.csv")});
  EXPECT_EQ(Read(onFirst), "zuletzt");
}

// A lock that is a link was made by no writer: what it names, elsewhere, shows nothing of the
// name beside it, which stays, as does the link.
TEST(ReplacingFile, ALockThatIsALinkKeepsWhatItStandsBeside) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath(QStringLiteral("ablage"));
  const QString elsewhere = dir.filePath(QStringLiteral("anderswo"));
  ASSERT_TRUE(QDir().mkpath(folder));
  Put(elsewhere, "kein Schloss", 0644);
  const testsupport::LeftoverAgeScope age(std::chrono::hours(1));
  ASSERT_TRUE(testsupport::AgeFile(elsewhere, 2 * 3600));
  const QString name = QDir(folder).filePath(QStringLiteral(".Bericht.xlsx.qdl-abcdef"));
  Put(name, "des Benutzers", 0644);
  ASSERT_TRUE(QFile::link(elsewhere, name + QStringLiteral(".lock")));
  const QStringList before = Entries(folder);
  EXPECT_TRUE(Write(QDir(folder).filePath(QStringLiteral("Bericht.xlsx")), "neu"));
  EXPECT_EQ(Entries(folder), before + QStringList{QStringLiteral("Bericht.xlsx")});
  EXPECT_EQ(Read(name), "des Benutzers");
  EXPECT_EQ(Read(elsewhere), "kein Schloss");
}

// What keeps a file from being written is said in German, with what to do: a full disk, a folder
// at the file's name, a folder that is gone.
TEST(ReplacingFile, AFailureSaysWhyInGerman) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString small = dir.filePath(QStringLiteral("klein"));
  const testsupport::SmallFileSystem full(small, 64 * 1024);
  const QString folderAtName = dir.filePath(QStringLiteral("Bericht.pdf"));
  ASSERT_TRUE(QDir().mkdir(folderAtName));
  const struct {
    const char* name;
    QString target;
    QString reason;
  } cases[] = {
      {"a folder at the name", folderAtName,
       QStringLiteral("Unter diesem Namen steht ein Ordner.")},
      {"a folder that is gone", dir.filePath(QStringLiteral("weg/Liste.csv")),
       QStringLiteral("Die Datei oder ihr Ordner existiert nicht (mehr).")},
      {"a full disk", QDir(small).filePath(QStringLiteral("Liste.csv")),
       QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.target.startsWith(small) && !full) continue;  // said below
    qdl::ReplacingFile file(c.target);
    const QByteArray bytes(256 * 1024, 'x');
    EXPECT_FALSE(file.Open() && file.File().write(bytes) == bytes.size() && file.Commit());
    EXPECT_TRUE(file.ErrorText().startsWith(c.reason)) << file.ErrorText().toStdString();
  }
  if (!full) GTEST_SKIP() << "no full disk: " << full.Reason().toStdString();
}

}  // namespace test_replacing_file
