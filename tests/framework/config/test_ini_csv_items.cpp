// Lists kept inside one INI value as ";"-separated items.

#include "framework/config/uIniCsvItems.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace test_ini_csv_items {

// Checks that writing a list into one line and reading it back agree. Hand-written lines test the
// reader alone, including an unterminated quote; whole lists then go through the writer and the
// reader; the last test pins the exact text written. TLineCase is one row for the reader.
struct TLineCase {
  const char* name;
  const char* line;
  QStringList items;
};

TEST(IniCsvItems, LinesSplitIntoItems) {
  const TLineCase cases[] = {
      {"quoted separator and doubled quote", "a;\"b;c\";\"d\"\"e\"", {"a", "b;c", "d\"e"}},
      {"old trailing separator gives no empty last item", "a;b;", {"a", "b"}},
      {"empty item in the middle", "a;;b", {"a", "", "b"}},
      {"quoted empty last item", "a;\"\"", {"a", ""}},
      {"one quoted empty item", "\"\"", {""}},
      {"empty line", "", {}},
      {"unterminated quote ends at the line's end", "a;\"b;c", {"a", "\"b;c"}},
      {"line breaks outside quotes are dropped", "a\r\n;b", {"a", "b"}},
      {"quoted line break comes back with CR LF", "\"x\ny\";z", {"x\r\ny", "z"}},
  };
  for (const TLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts filled because the reader must replace the list, not append: the empty line expects
    // no items, and "stale" would remain.
    QStringList items{"stale"};
    CsvLineToStrings(QString::fromUtf8(c.line), items);
    EXPECT_EQ(items, c.items);
  }
}

TEST(IniCsvItems, ListsSurviveAWriteAndARead) {
  const QStringList lists[] = {
      {"a", "b"},
      {"a", ""},  // empty last item
      {""},       // one empty item
      {"", "", "x"},
      {"mit;Semikolon", "mit \"Anführung\"", "\"ganz\""},
      {"Zeile 1\r\nZeile 2", "Ende"},
      {"vor\rnach", "\r", "a\r\r\nb"},  // lone CRs
  };
  for (const QStringList& list : lists) {
    SCOPED_TRACE(list.join(u'|').toStdString());
    QString line;
    StringsToCsvLine(list, line);
    QStringList back;
    CsvLineToStrings(line, back);
    // {""} must come back as one empty item, so it cannot be written as the empty line that stands
    // for no items.
    EXPECT_EQ(back, list) << line.toStdString();
  }
}

TEST(IniCsvItems, ItemsAreQuotedOnlyWhereNeeded) {
  QString line;
  StringsToCsvLine({"plain", "a;b", "", "q\"x"}, line);
  EXPECT_EQ(line, u"plain;\"a;b\";\"\";\"q\"\"x\"");
  QString lineBreak;
  StringsToCsvLine({"x\r\ny"}, lineBreak);
  // CR LF shrinks to LF inside the quotes; the reader makes it CR LF again.
  EXPECT_EQ(lineBreak, u"\"x\ny\"");
  QString empty;
  StringsToCsvLine({}, empty);
  EXPECT_EQ(empty, u"");
}

}  // namespace test_ini_csv_items
