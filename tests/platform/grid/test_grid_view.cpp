#include "platform/grid/GridCustomizationDialog.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridView.h"
#include "tests/support/QtPrinting.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

namespace test_grid_view {

// An overview window holding one in-memory grid.
struct Overview {
  Overview() : grid(new grid::View("dxDBGrid", &window)) {
    window.setProperty("FormClassName", "TfmTestUebersicht");
    name = grid->State().AddColumn("dxDBGridNAME", "NAME", "Name");
    betrag = grid->State().AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
    id = grid->State().AddColumn("dxDBGridID", "ID", "ID");
    id->Customizable = false;
    betrag->SummaryKind = grid::SummaryKind::skSum;
    model = grid->UseMemoryMode();
    model->SetFields({"ID", "NAME", "BETRAG"});
    model->AppendRow({1, "Berta", 2.5});
    model->AppendRow({2, "Anton", 1.0});
    model->AppendRow({3, "Cäsar", 4.0});
    model->Rebuild();
  }
  QWidget window;
  grid::View* grid;
  grid::MemoryModel* model;
  grid::Column *name, *betrag, *id;
};

QStringList Names(const grid::MemoryModel& model) {
  QStringList names;
  for (int row = 0; row < model.rowCount(); ++row)
    names << model.data(model.index(row, 0), Qt::DisplayRole).toString();
  return names;
}

TEST(GridView, HeaderClicksSortAndShiftAddsColumns) {
  Overview overview;
  QHeaderView* header = overview.grid->findChild<QTableView*>()->horizontalHeader();
  emit header->sectionClicked(0);
  EXPECT_EQ(Names(*overview.model), QStringList({"Anton", "Berta", "Cäsar"}));
  emit header->sectionClicked(0);  // a second click turns the direction
  EXPECT_EQ(Names(*overview.model), QStringList({"Cäsar", "Berta", "Anton"}));
  ASSERT_EQ(overview.grid->State().SortItems().size(), 1u);
  EXPECT_TRUE(overview.grid->State().SortItems()[0].Descending);

  overview.grid->SortByColumn(overview.betrag, true);  // Shift-click
  const auto& items = overview.grid->State().SortItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].Column, overview.betrag);
  overview.grid->SortByColumn(overview.betrag, true);
  EXPECT_TRUE(overview.grid->State().SortItems()[1].Descending);
}

TEST(GridView, LayoutKeyIsTheWindowClassAndTheViewName) {
  Overview overview;
  EXPECT_EQ(overview.grid->ViewPath(), "TfmTestUebersicht.dxDBGrid");
  QStringList list;
  SaveGridViewLayout(overview.grid->State(), 0, &list);
  EXPECT_TRUE(list.contains("TfmTestUebersicht.dxDBGrid.dxDBGridBETRAG.Index=1"));
  grid::View loose("dxDBGrid");
  EXPECT_EQ(loose.ViewPath(), "") << "a view without a window has no key";
}

TEST(GridView, CustomizationWindowOffersCustomizableColumnsAndHidesTheUnchecked) {
  Overview overview;
  grid::CustomizationDialog dialog(overview.grid->State());
  auto* list = dialog.findChild<QListWidget*>("lbColumns");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2) << "the key column is not offered";
  list->item(1)->setCheckState(Qt::Unchecked);
  dialog.Apply();
  EXPECT_FALSE(overview.betrag->Visible);
  EXPECT_TRUE(overview.name->Visible);
  QHeaderView* header = overview.grid->findChild<QTableView*>()->horizontalHeader();
  EXPECT_TRUE(header->isSectionHidden(1));
}

TEST(GridView, SelectionReportsStoredRowsOfWholeRows) {
  Overview overview;
  overview.grid->SelectAll();
  std::vector<int> rows = overview.grid->SelectedRows();
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));
  overview.grid->ClearSelection();
  EXPECT_TRUE(overview.grid->SelectedRows().empty());
}

}  // namespace test_grid_view
