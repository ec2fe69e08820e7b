/*
 * Runs the in-memory grid model over six fixed booking rows and checks what a grid on top of it
 * would show. The fixture describes the columns in a view state, hands that state to the model and
 * fills the model's store; the tests then group or sort through the view, or filter, edit and
 * colour through the model. Results are read back through model indexes, summary calls and the
 * store. Grouping and sorting set on the view reach the model with no further call here, whereas
 * the footer switch is followed by a rebuild.
 */
#include "platform/grid/GridMemoryModel.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

namespace test_grid_memory_model {

// Six bookings in three places; amounts chosen so that every sum is known.
class GridMemoryModelTest : public ::testing::Test {
 protected:
  GridMemoryModelTest() : model(&view) {
    view.SetPathProvider([] { return QStringLiteral("TfmTest.dxDBGrid"); });
    ort = view.AddColumn("dxDBGridORT", "ORT", "Ort");
    art = view.AddColumn("dxDBGridART", "ART", "Art");
    betrag = view.AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
    datum = view.AddColumn("dxDBGridDATUM", "DATUM", "Datum");
    aktiv = view.AddColumn("dxDBGridAKTIV", "AKTIV", "Aktiv");
    betrag->SummaryKind = grid::SummaryKind::skSum;
    betrag->DisplayFormat = ",0.00";
    datum->SummaryKind = grid::SummaryKind::skMax;
    aktiv->CheckBoxKind = grid::CheckBoxKind::ckInteger;
    aktiv->SummaryKind = grid::SummaryKind::skCount;
    // The columns were added in this same order, so 2 means BETRAG and 4 means AKTIV both in model
    // indexes and in store lookups.
    model.SetFields({"ORT", "ART", "BETRAG", "DATUM", "AKTIV"});
    model.AppendRow({"Bozen", "Kurs", 100.5, QDate(2024, 1, 3), 1});
    model.AppendRow({"Meran", "Kurs", 20.0, QDate(2024, 2, 1), 0});
    model.AppendRow({"Bozen", "Sport", 1000.25, QDate(2023, 5, 9), 1});
    // The only Brixen row has no amount, which gives the tests a group with nothing to sum.
    model.AppendRow({"Brixen", "Kurs", QVariant(), QDate(2024, 7, 1), 1});
    model.AppendRow({"Bozen", "Kurs", 3.0, QVariant(), 0});
    model.AppendRow({"Meran", "Sport", 7.0, QDate(2022, 1, 1), 1});
    model.Rebuild();
  }

  // Searches only the direct children of the parent. An invalid parent means the top level, so a
  // nested lookup whose outer group is missing searches the top level instead of failing; check
  // the outer index first.
  QModelIndex Group(const QVariant& value, const QModelIndex& parent = {}) const {
    for (int row = 0; row < model.rowCount(parent); ++row) {
      const QModelIndex index = model.index(row, 0, parent);
      // Children can also be data rows or a group footer, so the kind is tested before the group
      // value is read.
      if (model.RowKind(index) == grid::MemoryModel::RowType::rkGroup &&
          model.GroupValue(index) == value)
        return index;
    }
    return {};
  }

  // Must stay declared before the model, which is constructed from its address and has to be
  // destroyed first.
  grid::ViewState view;
  grid::MemoryModel model;
  grid::Column *ort, *art, *betrag, *datum, *aktiv;
};

TEST_F(GridMemoryModelTest, TotalFooterSumsCountsAndExtremes) {
  EXPECT_EQ(model.rowCount(), 6);
  // 100.5 + 20 + 1000.25 + 3 + 7; the NULL amount adds nothing.
  EXPECT_DOUBLE_EQ(model.TotalSummary(betrag).toDouble(), 1130.75);
  EXPECT_EQ(model.TotalSummary(datum).toDate(), QDate(2024, 7, 1));
  // Counts rows rather than adding values: the two rows holding 0 count as well.
  EXPECT_EQ(model.TotalSummary(aktiv).toInt(), 6);
  EXPECT_FALSE(model.TotalSummary(ort).isValid());  // no summary on that column
}

TEST_F(GridMemoryModelTest, GroupsByTwoColumnsWithGroupFooters) {
  view.SetGroupItems({ort, art});
  ASSERT_EQ(model.rowCount(), 3);  // Bozen, Brixen, Meran: no footer row at the top level
  const QModelIndex bozen = Group("Bozen");
  ASSERT_TRUE(bozen.isValid());
  // Counts the bookings below the group at any depth. The child count checked further down is also
  // 3, but there it is two inner groups plus a footer.
  EXPECT_EQ(model.GroupRowCount(bozen), 3);
  EXPECT_DOUBLE_EQ(model.GroupSummary(bozen, betrag).toDouble(), 1103.75);
  EXPECT_EQ(model.data(bozen, Qt::DisplayRole).toString(), "Ort : Bozen (3)");
  // two inner groups and the group footer
  ASSERT_EQ(model.rowCount(bozen), 3);
  const QModelIndex bozenKurs = Group("Kurs", bozen);
  EXPECT_DOUBLE_EQ(model.GroupSummary(bozenKurs, betrag).toDouble(), 103.5);
  ASSERT_EQ(model.rowCount(bozenKurs), 3);  // two rows and the footer
  // Rows 0 and 1 are the bookings of 100.5 and 3, so the footer is row 2.
  const QModelIndex footer = model.index(2, 2, bozenKurs);
  EXPECT_EQ(model.RowKind(footer), grid::MemoryModel::RowType::rkGroupFooter);
  EXPECT_EQ(model.data(footer, Qt::DisplayRole).toString(), "Summe: 103,50");
  EXPECT_EQ(model.parent(footer), bozenKurs);
  EXPECT_EQ(model.parent(bozenKurs), bozen);
  // a group whose amounts are all NULL sums to nothing shown as 0
  const QModelIndex brixen = Group("Brixen");
  EXPECT_DOUBLE_EQ(model.GroupSummary(brixen, betrag).toDouble(), 0);
  EXPECT_EQ(model.GroupSummary(brixen, aktiv).toInt(), 1);

  model.ShowGroupFooters = false;
  model.Rebuild();
  // Looks both groups up again, because indexes taken before the rebuild may no longer be valid.
  EXPECT_EQ(model.rowCount(Group("Kurs", Group("Bozen"))), 2);
}

TEST_F(GridMemoryModelTest, GroupsFollowTheSortOrderOfTheGroupColumn) {
  // The flag means descending: places run from Meran to Bozen, while amounts inside a place rise
  // from 3,00 to 1.000,25.
  view.SetSortItems({{ort, true}, {betrag, false}});
  view.SetGroupItems({ort});
  QStringList groups;
  for (int row = 0; row < model.rowCount(); ++row)
    groups << model.GroupValue(model.index(row, 0)).toString();
  EXPECT_EQ(groups, QStringList({"Meran", "Brixen", "Bozen"}));
  const QModelIndex bozen = Group("Bozen");
  EXPECT_EQ(model.data(model.index(0, 2, bozen), Qt::DisplayRole).toString(), "3,00");
  EXPECT_EQ(model.data(model.index(2, 2, bozen), Qt::DisplayRole).toString(), "1.000,25");
}

TEST_F(GridMemoryModelTest, ColumnFiltersNarrowRowsAndFooters) {
  using Op = grid::FilterOperator;
  struct Case {
    const char* what;
    const grid::Column* column;
    // Conditions on one column must all hold. The range case keeps 100.5, 20 and 7, which sum to
    // 127.5; 3, 1000.25 and the NULL amount drop out.
    std::vector<grid::FilterCondition> conditions;
    int rows;
    double sum;
    QString barText;
  } cases[] = {
      {"equal ignores case", ort, {{Op::foEqual, "bozen", {}}}, 3, 1103.75, "Ort = 'bozen'"},
      {"range",
       betrag,
       {{Op::foGreaterEqual, 7, {}}, {Op::foLess, 1000, {}}},
       3,
       127.5,
       "Betrag >= 7,00 und Betrag < 1.000,00"},
      {"like", ort, {{Op::foLike, "b%n", {}}}, 4, 1103.75, "Ort like 'b%n'"},
      {"not like keeps NULL out of the match",
       ort,
       {{Op::foNotLike, "%an", {}}},
       4,
       1103.75,
       "Ort not like '%an'"},
      {"blank", betrag, {{Op::foBlank, {}, {}}}, 1, 0, "Betrag = (Leer)"},
      {"value list",
       art,
       {{Op::foInList, {}, {"Sport", "Nichts"}}},
       2,
       1007.25,
       "Art in ('Sport', 'Nichts')"},
      {"dates", datum, {{Op::foLess, QDate(2024, 1, 1), {}}}, 2, 1007.25, "Datum < 01.01.2024"},
      {"not equal keeps NULL rows",
       datum,
       {{Op::foNotEqual, QDate(2022, 1, 1), {}}},
       5,
       1123.75,
       "Datum <> 01.01.2022"},
  };
  for (const Case& c : cases) {
    // Filters on different columns add up, so without this each case would also be narrowed by the
    // earlier ones.
    model.ClearFilters();
    model.SetColumnFilter(c.column, c.conditions);
    EXPECT_EQ(model.rowCount(), c.rows) << c.what;
    EXPECT_DOUBLE_EQ(model.TotalSummary(betrag).toDouble(), c.sum) << c.what;
    EXPECT_EQ(model.FilterText(), c.barText) << c.what;
  }
  // The bar reads values as the cells show them: minutes as a time of day, a kind as its text.
  betrag->SetTimeOfDay();
  art->Presenter = [](const QVariant& value, int) {
    return value == QVariant("Kurs") ? QVariant("Kursangebot") : value;
  };
  model.ClearFilters();
  // 840 minutes are 14 hours, hence 14:00 in the text.
  model.SetColumnFilter(betrag, {{Op::foEqual, 840, {}}});
  model.SetColumnFilter(art, {{Op::foInList, {}, {"Kurs"}}, {Op::foNotLike, "K%", {}}});
  // Art comes first although its filter was set second. The presenter changes the listed value,
  // but the like pattern stays as entered.
  EXPECT_EQ(model.FilterText(), "Art in ('Kursangebot') und Art not like 'K%' und Betrag = 14:00");
  model.ClearFilters();
  EXPECT_EQ(model.rowCount(), 6);
  EXPECT_FALSE(model.HasFilter());
}

TEST_F(GridMemoryModelTest, EditableCheckAndNumberColumnsWriteBackAndUpdateFooters) {
  view.SetGroupItems({ort});
  const QModelIndex bozen = Group("Bozen");
  const QModelIndex amount = model.index(0, 2, bozen);
  const QModelIndex check = model.index(0, 4, bozen);
  // Which booking comes first in the group is not assumed; the store row is kept so that the
  // stored values can be checked directly.
  const int storeRow = model.StoreRow(amount);
  EXPECT_FALSE(model.setData(amount, 5.0, Qt::EditRole)) << "read-only unless the grid is editable";

  model.Editable = true;
  EXPECT_TRUE(model.flags(check) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(model.index(0, 0, bozen)) & Qt::ItemIsEditable) << "text column";
  const bool wasChecked = model.data(check, Qt::CheckStateRole).toInt() == Qt::Checked;
  EXPECT_TRUE(model.setData(check, wasChecked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(model.Store().Value(storeRow, 4), QVariant(wasChecked ? 0 : 1));

  const double before = model.GroupSummary(bozen, betrag).toDouble();
  const double old = model.Store().Value(storeRow, 2).toDouble();
  // Typed text is read in German notation, with a dot for thousands and a comma for decimals,
  // giving 1234.5.
  EXPECT_TRUE(model.setData(amount, QStringLiteral("1.234,5"), Qt::EditRole));
  EXPECT_DOUBLE_EQ(model.Store().Value(storeRow, 2).toDouble(), 1234.5);
  // If the edited booking held 100.5, the group goes from 1103.75 to 2237.75.
  EXPECT_DOUBLE_EQ(model.GroupSummary(bozen, betrag).toDouble(), before - old + 1234.5);
  EXPECT_FALSE(model.setData(amount, QStringLiteral("zwölf"), Qt::EditRole));
  EXPECT_DOUBLE_EQ(model.Store().Value(storeRow, 2).toDouble(), 1234.5);
}

TEST_F(GridMemoryModelTest, RowBackgroundsComeFromTheWindow) {
  model.ContentColor = QColor(0xA6, 0xCA, 0xF0);  // sky blue
  // The callback gets a row number it can use in the store. An invalid colour means no colour of
  // its own, so the row falls back to the content colour.
  model.RowBackground = [this](int row) {
    return model.Store().Value(row, 0).toString() == "Meran" ? QColor(Qt::yellow) : QColor();
  };
  QStringList colours;
  for (int row = 0; row < model.rowCount(); ++row)
    colours << model.data(model.index(row, 0), Qt::BackgroundRole).value<QColor>().name();
  EXPECT_EQ(colours,
            QStringList({"#a6caf0", "#ffff00", "#a6caf0", "#a6caf0", "#a6caf0", "#ffff00"}));
}

}  // namespace test_grid_memory_model
