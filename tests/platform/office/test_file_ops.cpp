// Copy, move, rename and trash on real files; the stream copy with its error dialogs.

#include "platform/office/uCopyFileStream.h"
#include "platform/office/uShellFileOps.h"
#include "tests/platform/office/OfficeTestSupport.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_file_ops {
// Runs the file operations on a small real tree and checks both the disk and what the user would
// be told. The fixture builds the folders docs and archive, each with a Brief.txt of different
// content, so that a test can tell from the content which file ended up where. Log lines and
// dialog texts are collected in one recorder, which the tests read after the calls. The shell
// operations step aside to a free name when the target is taken, while the stream copy replaces
// its target.
class FileOpsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    root = temp.path();
    QDir().mkpath(root + "/docs/sub");
    QDir().mkpath(root + "/archive");
    WriteFile(root + "/docs/Brief.txt", "brief");
    WriteFile(root + "/docs/sub/Anlage.pdf", "anlage");
    WriteFile(root + "/archive/Brief.txt", "old");
  }
  QString at(const QString& relative) const { return root + u'/' + relative; }

  QTemporaryDir temp;
  QString root;
  RecordedOutput output;
};

using TShellOperation = bool (*)(QObject*, const QString&, const QString&, bool, QString*);

TEST_F(FileOpsTest, OperationsNeverOverwriteAndTellWhereTheFileWent) {
  // The rows build on each other and must keep their order. The self copy finds Brief.txt and the
  // Brief (2).txt written before the loop, so it gets (3); the later move into docs then finds all
  // three and gets (4). The last row moves the folder that the fourth row copied.
  const struct {
    const char* name;
    TShellOperation operation;
    const char* source;
    const char* target;
    const char* result;
    bool sourceStays;
  } cases[] = {
      {"copy into a folder, name taken", ShellCopyFile, "docs/Brief.txt", "archive",
       "archive/Brief (2).txt", true},
      {"copy onto itself", ShellCopyFile, "docs/Brief.txt", "docs/Brief.txt", "docs/Brief (3).txt",
       true},
      {"copy to a new path in a new folder", ShellCopyFile, "docs/Brief.txt", "new/deep/B.txt",
       "new/deep/B.txt", true},
      {"copy a whole folder", ShellCopyFile, "docs/sub", "archive", "archive/sub", true},
      {"move onto a taken name", ShellMoveFile, "archive/Brief.txt", "docs/Brief.txt",
       "docs/Brief (4).txt", false},
      {"rename with a bare name", ShellRenameFile, "docs/Brief (2).txt", "Zweiter.txt",
       "docs/Zweiter.txt", false},
      {"move a folder", ShellMoveFile, "archive/sub", "moved", "moved", false},
  };
  // Seen from the previous cases: "docs/Brief (2).txt" exists once the copy onto itself ran.
  WriteFile(at("docs/Brief (2).txt"), "second");
  for (const auto& c : cases) {
    // A rename takes a bare name as it stands: it stays in the source's folder.
    const QString target = c.operation == ShellRenameFile ? QString(c.target) : at(c.target);
    QString result;
    // The call goes through a function pointer, which carries no default arguments, so all five
    // are passed. A failed row ends the test at once, because later rows need its files.
    ASSERT_TRUE(c.operation(nullptr, at(c.source), target, true, &result))
        << c.name << '\n'
        << output.log.join(u'\n');
    EXPECT_EQ(result, at(c.result)) << c.name;
    EXPECT_TRUE(QFileInfo::exists(result)) << c.name;
    // A copy must leave its source in place, while a move or rename must not leave a second one
    // behind.
    EXPECT_EQ(QFileInfo::exists(at(c.source)), c.sourceStays) << c.name;
  }
  // The contents prove that the right file travelled: brief came from docs, old from archive, and
  // second is the file written before the loop.
  EXPECT_EQ(ReadFile(at("archive/Brief (2).txt")), "brief");
  EXPECT_EQ(ReadFile(at("docs/Brief (4).txt")), "old");
  EXPECT_EQ(ReadFile(at("moved/Anlage.pdf")), "anlage");
  EXPECT_EQ(ReadFile(at("docs/Zweiter.txt")), "second");
  EXPECT_TRUE(output.dialogs->texts.isEmpty());
}

TEST_F(FileOpsTest, FailuresShowADialogUnlessSilent) {
  // The silent failure comes first, so the empty list proves that it added nothing to the three
  // dialogs counted below.
  EXPECT_FALSE(ShellCopyFile(nullptr, at("docs/missing.txt"), at("archive"), true));
  EXPECT_TRUE(output.dialogs->texts.isEmpty());
  EXPECT_FALSE(ShellMoveFile(nullptr, at("docs/missing.txt"), at("archive"), false));
  // Copying docs into its own subfolder would keep finding the files it has just written, so it
  // has to be refused before anything is created.
  EXPECT_FALSE(ShellCopyFile(nullptr, at("docs"), at("docs/sub"), false))
      << "a folder copied into itself";
  EXPECT_FALSE(office::shellDeleteFile(nullptr, at("docs/missing.txt"), false));
  // The size must be certain before the texts are indexed. They stand in call order: 0 is the
  // move, 1 the folder copy, 2 the deletion.
  ASSERT_EQ(output.dialogs->texts.size(), 3);
  EXPECT_TRUE(output.dialogs->texts[0].contains("verschoben werden")) << output.dialogs->texts[0];
  EXPECT_TRUE(output.dialogs->texts[2].contains("Papierkorb")) << output.dialogs->texts[2];
  // The refused folder copy left nothing half done in docs/sub.
  EXPECT_EQ(QDir(at("docs/sub")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"Anlage.pdf"});
}

TEST_F(FileOpsTest, DeletingMovesIntoTheDesktopTrash) {
  // The desktop's home trash lies in Trash beneath XDG_DATA_HOME. Pointing that into the test's
  // directory keeps the real trash of whoever runs the test untouched.
  ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(at("data")));
  ASSERT_TRUE(QDir().mkpath(at("data")));

  ASSERT_TRUE(office::shellDeleteFile(nullptr, at("docs/Brief.txt"), true))
      << output.log.join(u'\n');
  ASSERT_TRUE(office::shellDeleteFile(nullptr, at("docs/sub"), true));

  EXPECT_FALSE(QFileInfo::exists(at("docs/Brief.txt")));
  EXPECT_EQ(ReadFile(at("data/Trash/files/Brief.txt")), "brief");
  // The trash keeps a .trashinfo file for each entry, from which a desktop can restore the file to
  // its old place.
  EXPECT_TRUE(QFileInfo::exists(at("data/Trash/info/Brief.txt.trashinfo")));
  EXPECT_EQ(ReadFile(at("data/Trash/files/sub/Anlage.pdf")), "anlage");
}

TEST_F(FileOpsTest, StreamCopyReplacesTheTargetOnlyWithACompleteCopy) {
  // The target already holds old, so reading brief afterwards shows that it was replaced and not
  // given a numbered name.
  ASSERT_TRUE(CopyFileStream(at("docs/Brief.txt"), at("archive/Brief.txt"), true));
  EXPECT_EQ(ReadFile(at("archive/Brief.txt")), "brief");
  // Source and target are the same file here: opening the target for writing first would empty the
  // source before it was read.
  ASSERT_TRUE(CopyFileStream(at("docs/Brief.txt"), at("docs/Brief.txt"), false));
  EXPECT_EQ(ReadFile(at("docs/Brief.txt")), "brief") << "a copy onto itself keeps the content";
  EXPECT_TRUE(output.dialogs->texts.isEmpty());
  EXPECT_TRUE(output.log.contains("Quelldatei: " + at("docs/Brief.txt")));
  EXPECT_TRUE(output.log.contains("Zieldatei: " + at("archive/Brief.txt")));
}

TEST_F(FileOpsTest, StreamCopyFailuresSayWhy) {
  // A missing source fails without a dialog. The other two rows fail on the target: its folder
  // does not exist, or a folder already stands under the file's name.
  const struct {
    const char* name;
    QString source, target;
    QString dialog;  // empty: no dialog
  } cases[] = {
      {"missing source", at("docs/missing.txt"), at("archive/x.txt"), {}},
      {"missing target folder", at("docs/Brief.txt"), at("nowhere/x.txt"),
       "Das Verzeichnis " + at("nowhere") + " ist zu lang. Datei konnte nicht kopiert werden!"},
      {"target cannot be written", at("docs/Brief.txt"), at("docs/sub"),
       "Die Datei " + at("docs/sub") +
           " konnte nicht erstellt werden. Unter diesem Namen steht ein Ordner. Bitte wählen Sie "
           "einen Dateinamen."},
  };
  for (const auto& c : cases) {
    // Texts from the row before would otherwise be counted again.
    output.dialogs->texts.clear();
    EXPECT_FALSE(CopyFileStream(c.source, c.target, false)) << c.name;
    if (c.dialog.isEmpty()) {
      EXPECT_TRUE(output.dialogs->texts.isEmpty()) << c.name;
    } else {
      ASSERT_EQ(output.dialogs->texts.size(), 1) << c.name;
      // Only the beginning is compared, so the dialog may go on after the expected text.
      EXPECT_TRUE(output.dialogs->texts[0].startsWith(c.dialog)) << output.dialogs->texts[0];
    }
  }
  // The folder that was given as a target file must survive with its content.
  EXPECT_EQ(ReadFile(at("docs/sub/Anlage.pdf")), "anlage");
  EXPECT_TRUE(output.log.contains("Verzeichnis zu lange: " + at("nowhere")));
}
}  // namespace test_file_ops
