#include "base/FileDialogFolder.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_file_dialog_folder {

// The case's own home (tests/support/OwnFolders) stands for the user's.
TEST(FileDialogFolder, StartsInTheDocumentsFolderThenInTheFolderChosenLast) {
  qdl::resetFileDialogFolder();
  const QDir home = QDir::home();
  EXPECT_EQ(qdl::fileDialogFolder(), home.absolutePath()) << "no documents folder yet";

  ASSERT_TRUE(home.mkpath(QStringLiteral("Documents")));
  const QString documents = home.absoluteFilePath(QStringLiteral("Documents"));
  EXPECT_EQ(qdl::fileDialogFolder(), documents);
  EXPECT_EQ(qdl::fileDialogStart(), documents);
  EXPECT_EQ(qdl::fileDialogStart(QStringLiteral("Liste.xlsx")), documents + "/Liste.xlsx");
  EXPECT_EQ(qdl::fileDialogStart(QStringLiteral("/srv/Vorlage.docx")),
            QStringLiteral("/srv/Vorlage.docx"));

  QTemporaryDir chosen;
  ASSERT_TRUE(chosen.isValid());
  qdl::rememberFileDialogChoice(chosen.filePath(QStringLiteral("Export.xlsx")));
  EXPECT_EQ(qdl::fileDialogFolder(), QDir(chosen.path()).absolutePath());
  qdl::rememberFileDialogChoice(QString());
  EXPECT_EQ(qdl::fileDialogFolder(), QDir(chosen.path()).absolutePath()) << "a cancel keeps it";
  // A chosen folder (the postal-code import asks for one) is remembered itself.
  ASSERT_TRUE(QDir(chosen.path()).mkpath(QStringLiteral("PLZ")));
  qdl::rememberFileDialogChoice(chosen.filePath(QStringLiteral("PLZ")));
  EXPECT_EQ(qdl::fileDialogFolder(), QDir(chosen.path()).absoluteFilePath(QStringLiteral("PLZ")));

  // A folder that has gone since is not offered.
  ASSERT_TRUE(chosen.remove());
  EXPECT_EQ(qdl::fileDialogFolder(), documents);
  qdl::resetFileDialogFolder();
}

}  // namespace test_file_dialog_folder
