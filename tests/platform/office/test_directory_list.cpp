// Folder listings on a real folder.

#include "base/uFormatSettings.h"
#include "platform/office/uDirectoryList.h"
#include "tests/platform/office/OfficeTestSupport.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_directory_list {
// Gives each test a fresh tree in a temporary folder. It mixes upper and lower case, a name with a
// leading dot, a name without an extension, an empty folder and two nested levels, so that
// sorting, masks and recursion can be told apart.
class DirectoryListTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    // The closing slash lets the tests append a mask or a subfolder directly.
    root = temp.path() + u'/';
    QDir().mkpath(root + "s/t");
    QDir().mkpath(root + "Leer");
    // Five bytes, the size the entries test expects as "5".
    WriteFile(root + "f.txt", "12345");
    WriteFile(root + "G.PDF", "");
    WriteFile(root + ".versteckt", "");
    WriteFile(root + "Makefile", "");
    WriteFile(root + "s/g.txt", "");
    WriteFile(root + "s/t/h.pdf", "");
  }
  QTemporaryDir temp;
  QString root;
};

TEST_F(DirectoryListTest, ListsByKindAndMaskInNameOrder) {
  const struct {
    const char* path;
    int kind;
    QStringList expected;
  } cases[] = {
      {"", office::dkAll, {".versteckt", "f.txt", "G.PDF", "Leer/", "Makefile", "s/"}},
      {"", office::dkFiles, {".versteckt", "f.txt", "G.PDF", "Makefile"}},
      {"", office::dkFolders, {"Leer/", "s/"}},
      {"*.*", office::dkAll, {".versteckt", "f.txt", "G.PDF", "Leer/", "Makefile", "s/"}},
      {"*.pdf", office::dkAll, {"G.PDF"}},
      {"s*", office::dkAll, {"s/"}},
      {"s/", office::dkAll, {"g.txt", "t/"}},
  };
  for (const auto& c : cases) {
    // The entry put in beforehand is missing from the expected lists: with true as the last
    // argument the list is emptied first. The next test passes false and keeps its entries.
    QStringList list{"stays"};
    GetDirectoryList(list, root + c.path, c.kind, true);
    EXPECT_EQ(list, c.expected) << c.path << ' ' << c.kind;
  }
}

TEST_F(DirectoryListTest, SizesAndTimesStayAtTheIndexOfTheirEntry) {
  const QDateTime modified(QDate(2023, 12, 24), QTime(18, 30, 5));
  QFile file(root + "f.txt");
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  file.close();

  QStringList list{"before"}, sizes{"0"}, times{"x"};
  GetDirectoryEntries(list, &sizes, &times, root + "f*", office::dkAll, false);
  EXPECT_EQ(list, (QStringList{"before", "f.txt"}));
  EXPECT_EQ(sizes, (QStringList{"0", "5"}));
  const qdl::FormatSettings& formats = qdl::formatSettings();
  // The expected text is built from the program's own format settings, so the test does not depend
  // on one fixed date format.
  EXPECT_EQ(times, (QStringList{"x", modified.toString(formats.ShortDateFormat + u' ' +
                                                       formats.ShortTimeFormat)}));
}

TEST_F(DirectoryListTest, RecursiveListingPutsFoldersBeforeTheirContentAndFilesLast) {
  // The link is listed as a folder but not entered: nothing below s/t/zurück/ is expected.
  // Following it would lead to s/t/zurück/ again and again.
  ASSERT_TRUE(QFile::link(root + "s", root + "s/t/zurück"));  // a loop back up
  // The mask applies to files only: "*.pdf" with dkFolders still gives all four folders.
  const struct {
    const char* path;
    int mode;
    QStringList expected;
  } cases[] = {
      {"",
       office::dkAll,
       {"Leer/", "s/", "s/t/", "s/t/zurück/", "s/t/h.pdf", "s/g.txt", ".versteckt", "f.txt",
        "G.PDF", "Makefile"}},
      {"*.pdf", office::dkFiles, {"s/t/h.pdf", "G.PDF"}},
      {"*.pdf", office::dkFolders, {"Leer/", "s/", "s/t/", "s/t/zurück/"}},
  };
  for (const auto& c : cases) {
    QStringList list{"stays"};
    GetDirectoryListRecursive(list, root + QString::fromUtf8(c.path), c.mode, true);
    EXPECT_EQ(list, c.expected) << c.path << ' ' << c.mode;
  }
}
}  // namespace test_directory_list
