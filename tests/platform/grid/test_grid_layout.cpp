/*
 * Checks that a grid view's layout can be written as text lines of the form
 * path.object.property=value and read back into another view. A save replaces the lines that start
 * with the view's own path and leaves the rest of the list alone; a load finds columns by object
 * name and bands by ID. SearchListView supplies four columns to the tests of plain views, and the
 * last test builds its own view with bands. The path comes from a callback set on the view, and
 * without one nothing is saved, loaded or deleted.
 */
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridViewState.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace test_grid_layout {

// A search-list view: four plain columns, the key column hidden.
struct SearchListView {
  SearchListView() {
    view.SetPathProvider([] { return QStringLiteral("TfmAdresseSearch.dxDBGrid"); });
    id = view.AddColumn("dxDBGridID", "ID", "ID für interne Zwecke");
    vkey = view.AddColumn("dxDBGridVKEY", "VKEY", "Kürzel");
    name = view.AddColumn("dxDBGridNAME1", "NAME1", "Name");
    ort = view.AddColumn("dxDBGridORT", "ORT", "Ort");
    id->Visible = false;
  }

  // Hidden columns are included: the key column appears in the expected lists although it is not
  // visible.
  QStringList Names() const {
    QStringList names;
    for (const grid::Column* column : view.DisplayOrder()) names << column->objectName();
    return names;
  }

  grid::ViewState view;
  grid::Column *id, *vkey, *name, *ort;
};

class GridLayoutTest : public ::testing::Test, public SearchListView {};

TEST_F(GridLayoutTest, SavedLinesFollowTheLineFormat) {
  name->Width = 150;
  view.SetSortItems({{ort, true}, {name, false}});
  view.SetGroupItems({ort});
  QStringList list{"TfmOther.dxDBGrid.dxDBGridID.Index=3"};
  SaveGridViewLayout(view, grid::glSortingAlways | grid::glGrouping, &list);
  // Each column writes its Index; the hidden one adds Visible=False and no Width, while the shown
  // ones write their Width, 80 where the test set none. Order=Desc appears for the descending sort
  // alone, the ascending one leaving no such line. The other view's line stays in front untouched.
  const QStringList expected{
      "TfmOther.dxDBGrid.dxDBGridID.Index=3",
      "TfmAdresseSearch.dxDBGrid.dxDBGridID.Index=0",
      "TfmAdresseSearch.dxDBGrid.dxDBGridID.Visible=False",
      "TfmAdresseSearch.dxDBGrid.dxDBGridVKEY.Index=1",
      "TfmAdresseSearch.dxDBGrid.dxDBGridVKEY.Width=80",
      "TfmAdresseSearch.dxDBGrid.dxDBGridNAME1.Index=2",
      "TfmAdresseSearch.dxDBGrid.dxDBGridNAME1.Width=150",
      "TfmAdresseSearch.dxDBGrid.dxDBGridORT.Index=3",
      "TfmAdresseSearch.dxDBGrid.dxDBGridORT.Width=80",
      "TfmAdresseSearch.dxDBGrid.SortedItemCount=2",
      "TfmAdresseSearch.dxDBGrid.SortedItems[0]=dxDBGridORT",
      "TfmAdresseSearch.dxDBGrid.SortedItems[0].Order=Desc",
      "TfmAdresseSearch.dxDBGrid.SortedItems[1]=dxDBGridNAME1",
      "TfmAdresseSearch.dxDBGrid.GroupedItemCount=1",
      "TfmAdresseSearch.dxDBGrid.GroupedItems[0]=dxDBGridORT",
  };
  EXPECT_EQ(list, expected);
}

TEST_F(GridLayoutTest, RoundTripRestoresOrderWidthsVisibilitySortingAndGrouping) {
  view.ApplyDisplayOrder({ort, id, name, vkey});
  ort->Width = 210;
  vkey->Visible = false;
  id->Visible = true;
  view.SetSortItems({{name, true}});
  view.SetGroupItems({ort});
  QStringList list;
  SaveGridViewLayout(view, grid::glSortingAlways | grid::glGrouping, &list, "_2");

  grid::ViewState fresh;
  fresh.SetPathProvider([] { return QStringLiteral("TfmAdresseSearch.dxDBGrid"); });
  for (const grid::Column* column : view.Columns())
    fresh.AddColumn(column->objectName(), column->FieldName, column->Caption);
  LoadGridViewLayout(fresh, &list, "_2");
  QStringList names;
  // Each entry is the object name, a "-" if the column is hidden, and the width, so
  // "dxDBGridNAME180" is NAME1 with a width of 80.
  for (const grid::Column* column : fresh.DisplayOrder())
    names << column->objectName() + (column->Visible ? "" : "-") + QString::number(column->Width);
  EXPECT_EQ(names,
            QStringList({"dxDBGridORT210", "dxDBGridID80", "dxDBGridNAME180", "dxDBGridVKEY-80"}));
  ASSERT_EQ(fresh.SortItems().size(), 1u);
  EXPECT_EQ(fresh.SortItems()[0].Column->objectName(), "dxDBGridNAME1");
  EXPECT_TRUE(fresh.SortItems()[0].Descending);
  ASSERT_EQ(fresh.GroupItems().size(), 1u);
  EXPECT_EQ(fresh.GroupItems()[0]->objectName(), "dxDBGridORT");

  // saving again gives the same text, in place of the old lines
  SaveGridViewLayout(fresh, grid::glSortingAlways | grid::glGrouping, &list, "_2");
  // Saved into an empty list, the layout has to match the one saved over its old lines; leftovers
  // or duplicates in the first list would show up as a difference.
  QStringList again;
  SaveGridViewLayout(fresh, grid::glSortingAlways | grid::glGrouping, &again, "_2");
  EXPECT_EQ(list, again);
}

TEST_F(GridLayoutTest, SortingFlagsDecideWhetherSortLinesAreWritten) {
  view.SetSortItems({{name, false}});
  struct Case {
    const char* what;
    // The flags work together with GridMode: when both sorting flags are set, the "unless grid
    // mode" one decides, so in grid mode no sort lines are written.
    int flags;
    bool gridMode;
    bool written;
  } cases[] = {
      {"no flags", 0, false, false},
      {"sorting unless grid mode, not in grid mode", grid::glSortingUnlessGridMode, false, true},
      {"sorting unless grid mode, in grid mode", grid::glSortingUnlessGridMode, true, false},
      {"sorting always, in grid mode", grid::glSortingAlways, true, true},
      {"both flags behave like the first", grid::glSortingUnlessGridMode | grid::glSortingAlways,
       true, false},
  };
  for (const Case& c : cases) {
    view.GridMode = c.gridMode;
    QStringList list;
    SaveGridViewLayout(view, c.flags, &list);
    EXPECT_EQ(list.join('\n').contains("SortedItemCount=1"), c.written) << c.what;
    EXPECT_FALSE(list.join('\n').contains("Grouped")) << c.what;
  }
}

TEST_F(GridLayoutTest, PrefixIsMatchedIgnoringCaseAndOtherViewsAreKept) {
  // The first two lines belong to the view despite their case. "dxDBGrid2" merely begins like the
  // view's path and must not match, and a line without an equals sign has to survive loading and
  // deleting.
  QStringList list{"TFMADRESSESEARCH.DXDBGRID.dxDBGridORT.Index=0",
                   "TfmAdresseSearch.dxDBGrid.dxdbgridort.visible=FALSE",
                   "TfmAdresseSearch.dxDBGrid2.dxDBGridORT.Index=0", "no equals sign"};
  LoadGridViewLayout(view, &list);
  EXPECT_EQ(Names().first(), "dxDBGridORT");
  EXPECT_FALSE(ort->Visible);
  DeleteGridViewLayout(view, &list);
  EXPECT_EQ(list,
            QStringList({"TfmAdresseSearch.dxDBGrid2.dxDBGridORT.Index=0", "no equals sign"}));
}

TEST_F(GridLayoutTest, ViewWithoutPathNeitherSavesNorLoads) {
  view.SetPathProvider({});
  // With an empty path taken as a prefix, this line would match and move "Ort" to the front, so it
  // shows that a missing path stops all three calls.
  QStringList list{".dxDBGridORT.Index=0"};
  SaveGridViewLayout(view, grid::glSortingAlways, &list);
  LoadGridViewLayout(view, &list);
  DeleteGridViewLayout(view, &list);
  EXPECT_EQ(list, QStringList({".dxDBGridORT.Index=0"}));
  EXPECT_EQ(Names(), QStringList({"dxDBGridID", "dxDBGridVKEY", "dxDBGridNAME1", "dxDBGridORT"}));
}

TEST_F(GridLayoutTest, NullListUsesTheRegisteredSettingsList) {
  QStringList settings;
  SaveGridViewLayout(view, 0, nullptr);  // nothing registered: nothing happens
  grid::setLayoutSettingsList([&settings] { return &settings; });
  SaveGridViewLayout(view, 0, nullptr);
  // The registered callback refers to a local list, so it has to be taken back before that list
  // goes out of scope; a later call with a null list would otherwise reach a dead object.
  grid::setLayoutSettingsList({});
  EXPECT_TRUE(settings.contains("TfmAdresseSearch.dxDBGrid.dxDBGridORT.Index=3"));
}

// Damaged or outdated texts: the view keeps what the text does not say readably.
TEST_F(GridLayoutTest, DamagedTextsFallBackToTheViewsOwnValues) {
  const QString p = "TfmAdresseSearch.dxDBGrid.";
  // An index is read leniently: "x" and -7 count as 0 and bring the column to the front, 99999999
  // sends it to the end, and an empty one changes nothing. A width that is no number or is
  // negative is dropped in favour of the current 80.
  struct Case {
    const char* what;
    QStringList lines;
    QStringList order;  // display order afterwards
    int nameWidth;
    QStringList sortedColumns;  // the view sorted by VKEY before
  } cases[] = {
      {"unreadable index counts as 0",
       {p + "dxDBGridORT.Index=x"},
       {"dxDBGridORT", "dxDBGridID", "dxDBGridVKEY", "dxDBGridNAME1"},
       80,
       {"dxDBGridVKEY"}},
      {"negative index counts as 0",
       {p + "dxDBGridNAME1.Index=-7"},
       {"dxDBGridNAME1", "dxDBGridID", "dxDBGridVKEY", "dxDBGridORT"},
       80,
       {"dxDBGridVKEY"}},
      {"empty index keeps the position",
       {p + "dxDBGridID.Index=", p + "dxDBGridID.Width=33"},
       {"dxDBGridID", "dxDBGridVKEY", "dxDBGridNAME1", "dxDBGridORT"},
       80,
       {"dxDBGridVKEY"}},
      {"unreadable and negative widths are kept",
       {p + "dxDBGridNAME1.Width=breit", p + "dxDBGridVKEY.Width=-5"},
       {"dxDBGridID", "dxDBGridVKEY", "dxDBGridNAME1", "dxDBGridORT"},
       80,
       {"dxDBGridVKEY"}},
      {"index beyond the columns goes to the end",
       {p + "dxDBGridID.Index=99999999"},
       {"dxDBGridVKEY", "dxDBGridNAME1", "dxDBGridORT", "dxDBGridID"},
       80,
       {"dxDBGridVKEY"}},
      {"lines of columns that are gone are ignored",
       {p + "dxDBGridGONE.Index=0", p + "dxDBGridNAME1.Width=120"},
       {"dxDBGridID", "dxDBGridVKEY", "dxDBGridNAME1", "dxDBGridORT"},
       120,
       {"dxDBGridVKEY"}},
      {"second sort column no longer exists",
       {p + "SortedItemCount=2", p + "SortedItems[0]=dxDBGridORT",
        p + "SortedItems[1]=dxDBGridGONE"},
       {"dxDBGridID", "dxDBGridVKEY", "dxDBGridNAME1", "dxDBGridORT"},
       80,
       {"dxDBGridORT"}},
      {"sort count larger than the lines, a column named twice",
       {p + "SortedItemCount=2000000000", p + "SortedItems[0]=dxDBGridNAME1",
        p + "SortedItems[1]=dxdbgridname1"},
       {"dxDBGridID", "dxDBGridVKEY", "dxDBGridNAME1", "dxDBGridORT"},
       80,
       {"dxDBGridNAME1"}},
      {"unreadable sort count keeps the sorting",
       {p + "SortedItemCount=zwei", p + "SortedItems[0]=dxDBGridNAME1"},
       {"dxDBGridID", "dxDBGridVKEY", "dxDBGridNAME1", "dxDBGridORT"},
       80,
       {"dxDBGridVKEY"}},
  };
  for (const Case& c : cases) {
    SearchListView fixture;
    // Sorting by VKEY beforehand tells kept sorting from replaced sorting. With the count "zwei"
    // VKEY stays, although a readable SortedItems[0] follows. With a readable count the named
    // columns that exist take over, and a column named twice counts once, so a count of 2000000000
    // still ends in a single sort item.
    fixture.view.SetSortItems({{fixture.vkey, false}});
    LoadGridViewLayout(fixture.view, &c.lines);
    EXPECT_EQ(fixture.Names(), c.order) << c.what;
    EXPECT_EQ(fixture.name->Width, c.nameWidth) << c.what;
    QStringList sorted;
    for (const grid::SortItem& item : fixture.view.SortItems()) sorted << item.Column->objectName();
    EXPECT_EQ(sorted, c.sortedColumns) << c.what;
  }
}

// Banded views: bands move by their ID, columns keep their band and row.
TEST(GridLayoutBands, BandsAndBandedColumnsRoundTrip) {
  grid::ViewState view;
  view.SetPathProvider([] { return QStringLiteral("TfmKurs.dxDBGrid"); });
  grid::Band* left = view.AddBand("bandLeft", 0, "Links");
  grid::Band* right = view.AddBand("bandRight", 7, "Rechts");
  grid::Column* a = view.AddColumn("colA", "A", "A");
  grid::Column* b = view.AddColumn("colB", "B", "B");
  grid::Column* c = view.AddColumn("colC", "C", "C");
  // BandIndex is a band's position, not its ID: the right band has ID 7 but position 1.
  b->BandIndex = 1;
  c->BandIndex = 1;
  c->RowIndex = 1;
  view.ApplyDisplayOrder({a, b, c});
  // The right band goes to position 0 and the left one to 1, so b and c change from BandIndex 1 to
  // 0 and a from 0 to 1. The saved lines name bands by ID, hence Band7 with Index 0.
  view.MoveBand(right, 0);  // columns follow their band
  right->Width = 222;
  left->Visible = false;
  EXPECT_EQ(b->BandIndex, 0);
  QStringList list;
  SaveGridViewLayout(view, 0, &list);
  EXPECT_TRUE(list.contains("TfmKurs.dxDBGrid.Band7.Index=0")) << list.join('\n');
  EXPECT_TRUE(list.contains("TfmKurs.dxDBGrid.Band0.Visible=False"));
  EXPECT_TRUE(list.contains("TfmKurs.dxDBGrid.colA.BandIndex=1"));
  EXPECT_TRUE(list.contains("TfmKurs.dxDBGrid.colC.RowIndex=1"));

  grid::ViewState fresh;
  fresh.SetPathProvider([] { return QStringLiteral("TfmKurs.dxDBGrid"); });
  fresh.AddBand("bandLeft", 0, "Links");
  fresh.AddBand("bandRight", 7, "Rechts");
  // Field names and captions are left empty, since loading finds the columns by their object
  // names.
  for (const char* name : {"colA", "colB", "colC"}) fresh.AddColumn(name, "", "");
  // Puts colB where it was before the move, so that the 0 expected below has to result from
  // loading.
  fresh.ColumnByName("colB")->BandIndex = 1;
  LoadGridViewLayout(fresh, &list);
  EXPECT_EQ(fresh.Bands()[0]->BandID(), 7);
  EXPECT_EQ(fresh.Bands()[0]->Width, 222);
  EXPECT_FALSE(fresh.Bands()[1]->Visible);
  EXPECT_EQ(fresh.ColumnByName("colA")->BandIndex, 1);
  EXPECT_EQ(fresh.ColumnByName("colB")->BandIndex, 0);
  EXPECT_EQ(fresh.ColumnByName("colC")->RowIndex, 1);
}

}  // namespace test_grid_layout
