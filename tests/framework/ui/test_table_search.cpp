// The search list built from a design: its grid columns, filter names, statement, the column a
// filter compares and which presets fill which filter.

#include "framework/sql/uSqlConditions.h"
#include "framework/ui/TableSearch.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"
#include "tests/framework/ui/WidgetTestSupport.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace test_table_search {

// Returns a fresh design on each call. The three filters differ in their preset rules: Kode names
// a table and a field, Text names no table and takes presets with like alone, and Ohne has no
// preset field.
qdl::TableSearchDesign design() {
  return {.objectName = "fmTestSearch",
          .caption = "Übersicht Test",
          .columns = {{"KODE", "Kode"}, {"TEXT", "Text"}},
          .select = "select ID, KODE, TEXT from Test ",
          .filters = {{.caption = "Kode",
                       .name = "Kode",
                       .column = "Test.KODE",
                       .presetTable = "Test",
                       .presetField = "kode"},
                      {.caption = "Text",
                       .name = "Text",
                       .column = "TEXT",
                       .caseSensitive = true,
                       .presetField = "text",
                       .presetLikeOnly = true},
                      {.caption = "Ohne", .name = "Ohne", .column = "Test.OHNE"}}};
}

TEST(TableSearch, TheDesignNamesWindowColumnsAndFilters) {
  TestApplication();
  qdl::TableSearch list(design(), nullptr);
  EXPECT_EQ(list.objectName(), QStringLiteral("fmTestSearch"));
  EXPECT_EQ(list.windowTitle(), QStringLiteral("Übersicht Test"));
  const grid::Column* text = list.dxDBGrid->State().ColumnByField(QStringLiteral("TEXT"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Caption, QStringLiteral("Text"));
  // Both object names derive from the filter's name, for example laKode and edKode, and the buddy
  // ties each label to the edit of the same index.
  for (std::size_t i = 0; i < 3; ++i) {
    const QString name = design().filters[i].name;
    EXPECT_EQ(list.FilterLabel(i)->objectName(), QStringLiteral("la") + name);
    EXPECT_EQ(list.FilterEdit(i)->objectName(), QStringLiteral("ed") + name);
    EXPECT_EQ(list.FilterLabel(i)->buddy(), list.FilterEdit(i));
  }
  // The design's statement ends in a blank, and exactly one blank is expected before the clause.
  EXPECT_TRUE(list.GetSelectSQL(QStringLiteral("where KODE = 1"), QString())
                  .startsWith(QStringLiteral("select ID, KODE, TEXT from Test where KODE = 1")));
}

TEST(TableSearch, AFilterComparesItsColumnWithLikeAndAnEmptyOneNothing) {
  TestApplication();
  qdl::TableSearch list(design(), nullptr);
  list.FilterEdit(0)->setText(QStringLiteral("ab"));
  list.FilterEdit(1)->setText(QStringLiteral("Cd"));
  // The expected text comes from BuildSqlCondition itself, so this checks which arguments are
  // handed on, not the SQL wording. The last flag follows caseSensitive: false for Kode, true for
  // Text.
  EXPECT_EQ(list.GetFilterCondition(list.FilterEdit(0)),
            BuildSqlCondition(QStringLiteral("Test.KODE"), QStringLiteral("like"),
                              QStringLiteral("ab"), false, false));
  EXPECT_EQ(list.GetFilterCondition(list.FilterEdit(1)),
            BuildSqlCondition(QStringLiteral("TEXT"), QStringLiteral("like"), QStringLiteral("Cd"),
                              false, true));
  EXPECT_TRUE(list.GetFilterCondition(list.FilterEdit(2)).isEmpty());
}

TEST(TableSearch, APresetFillsTheFilterOfItsTableFieldAndOperator) {
  TestApplication();
  struct Case {
    const char* table;
    const char* field;
    const char* op;
    int filled;  // the filter that takes the value; -1: none
  };
  // TEST.KODE reaches filter 0 in any letter case and with =. Andere.kode fails on the table, but
  // Andere.TEXT reaches filter 1, which names none. Test.text with = is turned down by
  // presetLikeOnly. The last two must not land in filter 2: without a preset field it matches
  // neither its own column name nor an empty field.
  const Case cases[] = {
      {"TEST", "KODE", "=", 0},  {"Andere", "kode", "like", -1}, {"Andere", "TEXT", "LIKE", 1},
      {"Test", "text", "=", -1}, {"Test", "OHNE", "like", -1},   {"Test", "", "like", -1},
  };
  for (const Case& c : cases) {
    // Each case gets a new list, so a value filled by one cannot show up in the next.
    qdl::TableSearch list(design(), nullptr);
    list.SetFilterValue(QString::fromLatin1(c.table), QString::fromLatin1(c.field),
                        QString::fromLatin1(c.op), QStringLiteral("X%"));
    // Checking every edit also catches a value that lands in a second filter.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(list.FilterEdit(static_cast<std::size_t>(i))->text(),
                i == c.filled ? QStringLiteral("X%") : QString())
          << c.table << '.' << c.field << ' ' << c.op << " filter " << i;
  }
}

}  // namespace test_table_search
