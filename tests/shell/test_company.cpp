// The company's own installation INI is found only inside the installation INI's folder.

#include "shell/uFirma.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(CompanyIniFile, OnlyAPlainNameInTheInstallationFolderIsTaken) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir dir(root.path());
  ASSERT_TRUE(dir.mkpath(QStringLiteral("inst")));
  const QString folder = dir.filePath(QStringLiteral("inst"));
  const QDir inst(folder);
  touch(inst.filePath(QStringLiteral("Verein.ini")));
  touch(inst.filePath(QStringLiteral("a_b.ini")));
  touch(inst.filePath(QStringLiteral("_etc_x.ini")));
  touch(dir.filePath(QStringLiteral("x.ini")));  // one level up
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("x.ini")),
                          inst.filePath(QStringLiteral("Draussen.ini"))));
  ASSERT_TRUE(QFile::link(inst.filePath(QStringLiteral("Verein.ini")),
                          inst.filePath(QStringLiteral("Drinnen.ini"))));

  const struct {
    const char* name;
    const char* expected;  // file name in the folder, or "" for the program's own INI
  } cases[] = {
      {"Verein", "Verein.ini"},
      {"Fehlt", ""},
      {"../x", ""},  // "_._x.ini" does not exist,
                     // the file above is not
                     // reached
      {"/etc/x", "_etc_x.ini"},
      {"a\\b", "a_b.ini"},
      {"a/b", "a_b.ini"},
      {"..", ""},
      {"", ""},
      {"Draussen", ""},  // a link out of the folder
      {"Drinnen", "Verein.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString found = qdl::companyIniFile(QString::fromUtf8(c.name), folder);
    if (*c.expected == '\0')
      EXPECT_TRUE(found.isEmpty()) << found.toStdString();
    else
      EXPECT_EQ(found, QFileInfo(inst.filePath(QString::fromUtf8(c.expected))).canonicalFilePath());
  }
  // A control character cannot smuggle a line break into the file name.
  touch(inst.filePath(QStringLiteral("A_B.ini")));
  EXPECT_FALSE(qdl::companyIniFile(QStringLiteral("A\nB"), folder).isEmpty());
}

}  // namespace
