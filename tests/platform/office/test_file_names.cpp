// Unique and temporary names: created exclusively, counting up from the time of day, inside their
// folder.

#include "base/uClock.h"
#include "platform/office/uFileNames.h"
#include "platform/office/uPrivateFolders.h"
#include "tests/platform/office/OfficeTestSupport.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_file_names {
// Checks that new files and folders get names nobody else holds, and that these names stay inside
// the folder meant for them. The fixture gives a test its own temporary directory and sets a
// private folder beneath it, which the temporary names then use. Tests that expect a certain name
// fix the clock first, since the number in a name starts from the time of day. Clock and private
// folder are settings outside the fixture, so both are reset after a test and do not reach the
// next one.
class FileNamesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    folder = temp.path();
    office::setPrivateTempFolder(temp.filePath(QStringLiteral("private")));
  }
  void TearDown() override {
    qdl::setClock({});
    office::setPrivateTempFolder(QString());
  }
  // Fixes the time of day at Milliseconds after midnight.
  static void setTimeOfDay(int milliseconds) {
    // The value is captured by copy, because the clock is read after this function has returned.
    qdl::setClock([milliseconds] {
      return QDateTime(QDate(2024, 3, 1), QTime::fromMSecsSinceStartOfDay(milliseconds));
    });
  }
  // Qt keeps permissions as one hex digit each for owner, user, group and others, so 0x0077 covers
  // every right of group and others. The owner's execute bit is required too, as a folder cannot
  // be entered without it.
  static bool isPrivate(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && (info.permissions() & 0x0077) == 0 &&
           (info.permissions() & QFile::ExeOwner);
  }

  QTemporaryDir temp;
  QString folder;
};

TEST_F(FileNamesTest, CountsUpFromTheTimeOfDayAndCreatesTheFile) {
  // The number is the milliseconds since midnight modulo 0xFFFFF, written as five hex digits: 1000
  // gives 003E8, and 0xFFFFF + 5 gives 00005. A taken name moves the count on by one, and after
  // FFFFE it wraps to 00000.
  const struct {
    int timeOfDay;
    QStringList present;
    QString expected;
  } cases[] = {
      {1000, {}, "preX003E8.txt"},        {1000, {"preX003E8.txt"}, "preX003E9.txt"},
      {0xFFFFE, {}, "preXFFFFE.txt"},     {0xFFFFE, {"preXFFFFE.txt"}, "preX00000.txt"},
      {0xFFFFF + 5, {}, "preX00005.txt"},
  };
  for (const auto& c : cases) {
    // Each row needs a fresh folder: the first row creates preX003E8.txt, which the second row
    // wants to plant itself.
    QTemporaryDir where;
    for (const QString& name : c.present) WriteFile(where.filePath(name), "taken");
    setTimeOfDay(c.timeOfDay);
    const QString name = MakeUniqueFileName(where.path(), "pre", "txt", true, "X");
    EXPECT_EQ(name, c.expected) << c.timeOfDay;
    EXPECT_TRUE(QFileInfo(where.filePath(name)).isFile());
    for (const QString& taken : c.present) EXPECT_EQ(ReadFile(where.filePath(taken)), "taken");
  }
}

TEST_F(FileNamesTest, APlantedLinkIsNeverFollowed) {
  setTimeOfDay(1000);
  const QString victim = temp.filePath(QStringLiteral("victim"));
  WriteFile(victim, "keep");
  ASSERT_TRUE(QFile::link(victim, folder + QStringLiteral("/003E8.tmp")));
  // This link points at nothing, so QFileInfo::exists reports it as absent. An exclusive create
  // still finds the name taken, whereas a plain open for writing would create the target through
  // the link.
  ASSERT_TRUE(QFile::link(temp.filePath("nowhere"), folder + QStringLiteral("/003E9.tmp")));

  // The suffix brings its own dot here and gets no second one, while the table above passes txt
  // without a dot.
  EXPECT_EQ(MakeUniqueFileName(folder, QString(), ".tmp", false, QString()), "003EA.tmp");
  EXPECT_EQ(ReadFile(victim), "keep");
  EXPECT_FALSE(QFileInfo::exists(temp.filePath("nowhere")));
}

TEST_F(FileNamesTest, NamesThatWouldLeaveTheirFolderAreRefused) {
  EXPECT_TRUE(MakeUniqueFileName(folder, "../x", ".tmp", true, QString()).isEmpty());
  EXPECT_TRUE(MakeUniqueFileName(folder, QString(), "/../../x", false, QString()).isEmpty());
  EXPECT_TRUE(MakeUniqueFileName(temp.filePath("missing"), "a", ".tmp", true, QString()).isEmpty());
  EXPECT_TRUE(MakeTempFileName(QString(), QString(), QStringLiteral("../../escape")).isEmpty());
  // A refusal must also leave no file behind, not just return an empty name.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

TEST_F(FileNamesTest, TemporaryNamesLiveInThePrivateFolder) {
  setTimeOfDay(0xABCDE);
  const QString privateFolder = temp.filePath(QStringLiteral("private"));

  EXPECT_EQ(MakeTempFileName(QString(), QString(), QString()), privateFolder + "/ABCDE.tmp");
  // Only the first three letters of the prefix are used: Report gives RepABCDE.pdf.
  EXPECT_EQ(MakeTempFileName(QStringLiteral("Report"), QStringLiteral("pdf"), QString()),
            privateFolder + "/RepABCDE.pdf");
  EXPECT_EQ(MakeTempFileName(QString(), QString(), QStringLiteral("Export/2024")),
            privateFolder + "/Export/2024/ABCDE.tmp");
  EXPECT_TRUE(isPrivate(privateFolder));
  EXPECT_TRUE(isPrivate(privateFolder + "/Export/2024"));

  // The clock stands still, so the second folder can differ only by counting on from ABCDE to
  // ABCDF.
  const QString first = office::makeTempFolder(QString());
  const QString second = office::makeTempFolder(QString());
  EXPECT_EQ(first, privateFolder + "/ABCDE");
  EXPECT_EQ(second, privateFolder + "/ABCDF");
  EXPECT_TRUE(isPrivate(first));
}

TEST_F(FileNamesTest, APrivateFolderMustBeARealFolderOfOurOwn) {
  const QString elsewhere = temp.filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkdir(elsewhere));
  // Opened to everyone on purpose, so that the last check can tell that the rights were taken away
  // again.
  QFile::setPermissions(elsewhere, QFile::Permissions(0x7777));
  const QString link = temp.filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(elsewhere, link));

  // The link is refused although it leads to a real folder, which is accepted below under its own
  // path.
  EXPECT_FALSE(office::makePrivateFolder(link));
  office::setPrivateTempFolder(link);
  EXPECT_TRUE(MakeTempFileName(QString(), QString(), QString()).isEmpty());

  EXPECT_TRUE(office::makePrivateFolder(elsewhere));
  EXPECT_TRUE(isPrivate(elsewhere)) << "an open folder is closed to others";
}

TEST(IsInsideFolder, ResolvesDotsBeforeDeciding) {
  // Relative paths are resolved against /base first: sub/../a.txt becomes /base/a.txt, but
  // sub/../../a.txt becomes /a.txt and is outside. The folder itself does not count as inside, and
  // /basement/a shows that comparing the leading characters is not enough.
  const struct {
    const char* path;
    bool inside;
  } cases[] = {
      {"a.txt", true},     {"sub/a.txt", true},        {"sub/../a.txt", true},
      {"../a.txt", false}, {"sub/../../a.txt", false}, {"/base/a", true},
      {"/base", false},    {"/basement/a", false},     {".", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(office::isInsideFolder(QStringLiteral("/base"), QString::fromUtf8(c.path)), c.inside)
        << c.path;
}
}  // namespace test_file_names
