/*
 * Drives an in-memory grid through its header, its customization dialog, the keyboard and the
 * mouse, and checks the order, visibility, selection and current row that result. Each test builds
 * its own window with three columns and three unsorted rows, so no state passes from one test to
 * the next. The row-move tests add nine more rows, set the grid up as a plain table or as a
 * master-detail view, press one key or click once, and compare the current row with the marked
 * ones. Those two can differ: the current row may move while the marks stay behind.
 */
#include "platform/grid/GridCustomizationDialog.h"
#include "platform/grid/GridDetailLevel.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "tests/support/QtPrinting.h"

#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

#include <ostream>

namespace test_grid_view {

// An overview window holding one in-memory grid.
struct Overview {
  // The window is declared before the grid pointer, so it is already built when its address is
  // passed as the view's parent.
  Overview() : grid(new grid::View("dxDBGrid", &window)) {
    // This becomes the first half of the view's layout key, "TfmTestUebersicht.dxDBGrid".
    window.setProperty("FormClassName", "TfmTestUebersicht");
    // The order of these calls gives the column positions the tests rely on: NAME 0, BETRAG 1, ID
    // 2.
    name = grid->State().AddColumn("dxDBGridNAME", "NAME", "Name");
    betrag = grid->State().AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
    id = grid->State().AddColumn("dxDBGridID", "ID", "ID");
    id->Customizable = false;
    betrag->SummaryKind = grid::SummaryKind::skSum;
    model = grid->UseMemoryMode();
    // Row values follow this field order, not the column order above: the ID comes first in a row
    // but stands last on the screen.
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

// Reads column 0, the name column of the Overview, from top to bottom as the model presents it, so
// a sort shows up in the result.
QStringList Names(const grid::MemoryModel& model) {
  QStringList names;
  for (int row = 0; row < model.rowCount(); ++row)
    names << model.data(model.index(row, 0), Qt::DisplayRole).toString();
  return names;
}

TEST(GridView, HeaderClicksSortAndShiftAddsColumns) {
  Overview overview;
  QHeaderView* header = overview.grid->findChild<QTableView*>()->horizontalHeader();
  // Emitting the signal runs the connected handlers at once, without a shown window or a real
  // mouse event.
  emit header->sectionClicked(0);
  EXPECT_EQ(Names(*overview.model), QStringList({"Anton", "Berta", "Cäsar"}));
  emit header->sectionClicked(0);  // a second click turns the direction
  EXPECT_EQ(Names(*overview.model), QStringList({"Cäsar", "Berta", "Anton"}));
  ASSERT_EQ(overview.grid->State().SortItems().size(), 1u);
  EXPECT_TRUE(overview.grid->State().SortItems()[0].Descending);

  // The second argument keeps the existing sort by name and adds this column behind it; a repeated
  // call turns the direction of the entry it already has.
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
  // BETRAG was added second, hence index 1.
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
  // With the key column left out, the list holds NAME at 0 and BETRAG at 1.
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
  // Sorted first, so the check does not depend on the order in which rows are reported. A row
  // listed once per cell would still fail it.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));
  overview.grid->ClearSelection();
  EXPECT_TRUE(overview.grid->SelectedRows().empty());
}

// The keys and the mouse on a grid's rows, in each shape a list shows them in: the row reached
// is the one row highlighted, and the one an action on a single record takes, in the column it
// was in; where several rows may be selected, Ctrl with any of these keys moves the current row
// only and keeps the rows marked (every row after "Alle markieren"), and Ctrl+Space then marks
// the row reached as well.
struct RowMove {
  const char* name;
  int key;  // 0: a click on row 3 instead
  Qt::KeyboardModifiers modifiers;
  // A negative value stands for a page move, whose target depends on how many rows fit; then only
  // a move below row 1 is checked.
  int expectedRow;          // of 12 rows, from row 1
  bool keepsMarks = false;  // with several rows to select: the current row moves alone
  bool allMarked = false;   // every row marked first ("Alle markieren")
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowMove; failures then print the move's name.
void PrintTo(const RowMove& move, std::ostream* out) { *out << move.name; }

// The values index the name table in RowMoveName, so both must keep the same order.
enum class Shape { SingleTable, SeveralTable, SeveralMasterTree };

class GridRowMoves : public testing::TestWithParam<std::tuple<Shape, RowMove>> {};

TEST_P(GridRowMoves, TheRowReachedIsTheOneSelected) {
  const auto& [shape, move] = GetParam();
  Overview overview;
  // Together with the three rows of the Overview this makes twelve, rows 0 to 11.
  for (int id = 4; id <= 12; ++id) overview.model->AppendRow({id, QString("Name %1").arg(id), 1.0});
  overview.model->Rebuild();
  if (shape == Shape::SeveralMasterTree) {
    grid::DetailLevel* level = overview.grid->AddDetailLevel("cxGridDetail", "Einzeln");
    level->MasterKeyField = "ID";
    level->DetailKeyField = "ID";
    level->SetFields({"ID"});
  }
  overview.grid->SetMultiSelect(shape != Shape::SingleTable);
  overview.window.resize(400, 200);
  overview.grid->setGeometry(0, 0, 400, 200);  // a page shows some of the rows
  overview.window.show();
  // Fetched only after the detail level and the selection mode are set, so it is the view the grid
  // ends up with.
  QAbstractItemView* view = overview.grid->ActiveView();
  ASSERT_EQ(view->model()->rowCount(), 12);
  // In the middle column: Qt's table takes Ctrl+Home and Ctrl+End to the first and last.
  const auto clickRow = [view](int row) {
    const QRect rect = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  };
  clickRow(1);
  ASSERT_EQ(view->currentIndex().row(), 1);
  // Marking comes after the click, since a plain click would reduce the selection to its own row.
  if (move.allMarked) overview.grid->SelectAll();
  if (move.key == 0)
    clickRow(3);
  else
    QTest::keyClick(view, static_cast<Qt::Key>(move.key), move.modifiers);

  const QModelIndex current = view->currentIndex();
  if (move.expectedRow >= 0)
    EXPECT_EQ(current.row(), move.expectedRow);
  else
    EXPECT_GT(current.row(), 1) << "the key moved down";
  EXPECT_EQ(current.column(), 1);
  EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(current).center()))
      << "the row reached is in view";
  // With single selection there are no marks to keep, so a Ctrl move selects the row it reaches
  // like any other move.
  const bool kept = move.keepsMarks && shape != Shape::SingleTable;
  if (kept && move.allMarked) {
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 12) << "every row stays marked";
    return;
  }
  // Kept marks mean row 1, clicked at the start. Ctrl+End thus leaves row 1 marked and row 11
  // current with several rows to select, but marks row 11 with single selection.
  const int marked = kept ? 1 : current.row();
  const QModelIndexList highlighted = view->selectionModel()->selectedRows();
  ASSERT_EQ(highlighted.size(), 1);
  EXPECT_EQ(highlighted.front().row(), marked);
  // unsorted: the rows stand as they were added
  EXPECT_EQ(overview.grid->SelectedRows(), std::vector<int>{marked});
  // After a move that keeps the marks, the current row is not marked itself, and the marked row is
  // the one reported.
  EXPECT_EQ(overview.grid->FocusedSelectedRow(), marked);

  if (!kept) return;
  QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(view->currentIndex(), current);
  // The list is expected in ascending order, and the row reached can lie on either side of row 1:
  // Ctrl+Up gives {0, 1}, Ctrl+End gives {1, 11}.
  EXPECT_EQ(overview.grid->SelectedRows(),
            (std::vector<int>{std::min(1, current.row()), std::max(1, current.row())}));
  // Now that the current row is marked too, it takes precedence over row 1.
  EXPECT_EQ(overview.grid->FocusedSelectedRow(), current.row());
}

const RowMove kRowMoves[] = {
    {"CtrlEnd", Qt::Key_End, Qt::ControlModifier, 11, true},
    {"CtrlHome", Qt::Key_Home, Qt::ControlModifier, 0, true},
    {"AllMarkedCtrlEnd", Qt::Key_End, Qt::ControlModifier, 11, true, true},
    {"AllMarkedCtrlHome", Qt::Key_Home, Qt::ControlModifier, 0, true, true},
    {"PageDown", Qt::Key_PageDown, Qt::NoModifier, -1},
    {"CtrlPageDown", Qt::Key_PageDown, Qt::ControlModifier, -1, true},
    {"Down", Qt::Key_Down, Qt::NoModifier, 2},
    {"Up", Qt::Key_Up, Qt::NoModifier, 0},
    {"CtrlDown", Qt::Key_Down, Qt::ControlModifier, 2, true},
    {"CtrlUp", Qt::Key_Up, Qt::ControlModifier, 0, true},
    {"Click", 0, Qt::NoModifier, 3},
};

// Builds names such as "SeveralTableCtrlEnd". GoogleTest needs them unique and free of spaces and
// punctuation, which binds the names in kRowMoves as well.
std::string RowMoveName(const testing::TestParamInfo<std::tuple<Shape, RowMove>>& param) {
  static const char* const shapes[] = {"SingleTable", "SeveralTable", "SeveralMasterTree"};
  return std::string(shapes[static_cast<int>(std::get<0>(param.param))]) +
         std::get<1>(param.param).name;
}

// Three shapes times eleven moves give 33 tests.
INSTANTIATE_TEST_SUITE_P(Shapes, GridRowMoves,
                         testing::Combine(testing::Values(Shape::SingleTable, Shape::SeveralTable,
                                                          Shape::SeveralMasterTree),
                                          testing::ValuesIn(kRowMoves)),
                         RowMoveName);

TEST(GridView, ShiftStillExtendsAndTheFocusedRowIsTheOneActedOn) {
  Overview overview;
  overview.grid->SetMultiSelect(true);
  overview.window.show();
  QAbstractItemView* view = overview.grid->ActiveView();
  view->setFocus();
  view->setCurrentIndex(view->model()->index(0, 0));
  // Row 0 is the anchor, so two steps with Shift select rows 0, 1 and 2 and leave row 2 current.
  for (int i = 0; i < 2; ++i) QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(view->selectionModel()->selectedRows().size(), 3);
  EXPECT_EQ(overview.grid->FocusedSelectedRow(), overview.model->StoreRow(view->currentIndex()));
  EXPECT_EQ(view->currentIndex().row(), 2);
}

}  // namespace test_grid_view
