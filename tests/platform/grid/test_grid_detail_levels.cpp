/*
 * Exercises master rows that open into tables of their detail rows, one tab for each detail level.
 * The fixtures fill a master model and its levels in memory, link them by a key field on either
 * side and leave the expanding to the tests, which go through the detail host. Masters are
 * addressed by their stored row number, whatever the tree's grouping. Tables are built late, on
 * painting or when a test asks for one, so event processing between steps matters. The last case
 * loads the same structure from a database to check its cost with many masters.
 */
#include "platform/grid/GridDetailHost.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridView.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

namespace test_grid_detail_levels {

// The column texts of a detail table, row by row.
QStringList ColumnTexts(const QTableView* table, int column) {
  // The column number counts hidden columns too: where ID and ADRESSE_ID come first as hidden
  // columns, the first shown column is 2.
  QStringList texts;
  const QAbstractItemModel* model = table->model();
  for (int row = 0; row < model->rowCount(); ++row)
    texts << model->data(model->index(row, column), Qt::DisplayRole).toString();
  return texts;
}

QStringList TabTexts(const QTabWidget* tabs) {
  QStringList texts;
  for (int tab = 0; tab < tabs->count(); ++tab) texts << tabs->tabText(tab);
  return texts;
}

// An activity overview: addresses as masters, courses and sports as levels keyed by ADRESSE_ID.
// Muster (10) has one course, Huber (20) two courses and a sports event, Gruber (30) nothing.
struct ActivityOverview {
  // The grid is a child of the window member, so the window owns it and nothing here deletes it.
  // The form name is set on the window because view paths start with it.
  ActivityOverview() : grid(new grid::View("dxDBGrid", &window)) {
    window.setProperty("FormClassName", "TfmAdresseTaetigkeitUebersicht");
    grid->State().AddColumn("dxDBGridNAME1", "NAME1", "Name");
    grid->State().AddColumn("dxDBGridORT", "ORT", "Wohnort");
    grid->State().AddColumn("dxDBGridID", "ID", "ID")->Visible = false;
    master = grid->UseMemoryMode();
    // The field order here is the order of the values in each AppendRow below.
    master->SetFields({"ID", "NAME1", "ORT"});
    master->AppendRow({10, "Muster", "Bozen"});
    master->AppendRow({20, "Huber", "Meran"});
    master->AppendRow({30, "Gruber", "Bozen"});

    kurse = grid->AddDetailLevel("cxGridDBKurs", "Kurse");
    AddLevelColumns(kurse, {{"VKEY", "Kurs Nr."}, {"KURSART", "Kursart"}});
    // Gives the course table a footer with a count, which the first test reads for a single
    // master.
    kurse->State().ColumnByField("VKEY")->SummaryKind = grid::SummaryKind::skCount;
    // Values follow ID, ADRESSE_ID, VKEY, KURSART: course row 1 belongs to address 10, and the
    // next two to address 20.
    kurse->AppendRow({1, 10, 101, "Reiten"});
    kurse->AppendRow({2, 20, 201, "Schwimmen"});
    kurse->AppendRow({3, 20, 202, "Malen"});
    sport = grid->AddDetailLevel("cxGridDBSport", "Sport");
    AddLevelColumns(sport, {{"VKEY", "Sport"}, {"DATUM_VON", "Datum von"}});
    sport->AppendRow({7, 20, "Ski", QDate(2026, 2, 1)});
    master->Rebuild();
    host = grid->DetailLevels();
    tree = grid->findChild<QTreeView*>();
  }

  // Hidden ID and ADRESSE_ID columns first, then the shown ones.
  static void AddLevelColumns(grid::DetailLevel* level,
                              std::initializer_list<std::pair<QString, QString>> shown) {
    // Fields are collected in the same order as the columns, so a column number in the table is
    // also the field's position in the row.
    QStringList fields = {"ID", "ADRESSE_ID"};
    const QString prefix = level->objectName();
    level->State().AddColumn(prefix + "ID", "ID", "ID")->Visible = false;
    level->State().AddColumn(prefix + "ADRESSE_ID", "ADRESSE_ID", "Adresse")->Visible = false;
    for (const auto& [field, caption] : shown) {
      level->State().AddColumn(prefix + field, field, caption);
      fields << field;
    }
    // A detail row belongs to the master whose ID equals its ADRESSE_ID: a row with 20 goes under
    // Huber. Both fields must be among the loaded ones, though neither has to be visible.
    level->DetailKeyField = "ADRESSE_ID";
    level->MasterKeyField = "ID";
    level->SetFields(fields);
  }

  // A level's table carries the level's object name, which tells the tabs' tables apart. The
  // result is null when the master has no detail widget.
  QTableView* Table(int masterRow, const QString& level) {
    QTabWidget* tabs = host->DetailWidget(masterRow);
    return tabs ? tabs->findChild<QTableView*>(level) : nullptr;
  }

  // Must stay declared before the grid: members are initialised in this order, and the grid takes
  // the window's address as its parent.
  QWidget window;
  grid::View* grid;
  grid::MemoryModel* master;
  grid::DetailLevel *kurse, *sport;
  grid::DetailHost* host;
  QTreeView* tree;
};

TEST(GridDetailLevels, ExpandedMasterShowsOnlyItsOwnRowsInEveryLevelTab) {
  ActivityOverview overview;
  // The argument is the stored row, not the address ID: row 1 is Huber with ID 20.
  ASSERT_TRUE(overview.host->ExpandMaster(1));
  QTabWidget* tabs = overview.host->DetailWidget(1);
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(TabTexts(tabs), QStringList({"Kurse", "Sport"}));
  QTableView* kurse = overview.Table(1, "cxGridDBKurs");
  ASSERT_NE(kurse, nullptr);
  // Three courses are stored in the level, but Muster's 101 must not appear under Huber.
  EXPECT_EQ(ColumnTexts(kurse, 2), QStringList({"201", "202"}));
  EXPECT_TRUE(kurse->horizontalHeader()->isSectionHidden(0)) << "the key columns stay hidden";
  EXPECT_TRUE(kurse->horizontalHeader()->isSectionHidden(1));
  EXPECT_EQ(kurse->model()->headerData(3, Qt::Horizontal, Qt::DisplayRole), "Kursart");
  // The footer label is named after its level with "Footer" appended. Its text must end in 2,
  // Huber's courses, where a count over the whole level would give 3.
  auto* footer = tabs->findChild<QLabel*>("cxGridDBKursFooter");
  ASSERT_NE(footer, nullptr) << "a footer counts the master's rows, not the level's";
  EXPECT_TRUE(footer->text().startsWith("Kurs Nr.")) << footer->text();
  EXPECT_TRUE(footer->text().endsWith("2")) << footer->text();
  EXPECT_EQ(ColumnTexts(overview.Table(1, "cxGridDBSport"), 2), QStringList({"Ski"}));
  EXPECT_FALSE(overview.host->IsExpanded(0)) << "other masters stay collapsed";

  // a master with rows in one level only shows the other tab empty
  ASSERT_TRUE(overview.host->ExpandMaster(0));
  EXPECT_EQ(ColumnTexts(overview.Table(0, "cxGridDBKurs"), 2), QStringList({"101"}));
  EXPECT_EQ(overview.Table(0, "cxGridDBSport")->model()->rowCount(), 0);
}

// The host watches the tree's viewport. Whichever of the two goes first, the other one never
// calls into it half destroyed: a tree that goes first is watched no more, and a tree that
// stays keeps neither the host's tables nor its size hints.
TEST(GridDetailLevels, HostAndTreeGoInEitherOrder) {
  for (const bool treeFirst : {true, false}) {
    // The host is built here without a grid view, so that tree and host can be deleted separately.
    // State and master model live on the stack of each round and outlive both.
    grid::ViewState state;
    state.AddColumn("dxDBGridNAME1", "NAME1", "Name");
    grid::MemoryModel master(&state);
    master.SetFields({"ID", "NAME1"});
    master.AppendRow({10, "Muster"});
    auto* tree = new QTreeView;
    auto* host = new grid::DetailHost(tree, &master, &state);
    grid::DetailLevel* kurse = host->AddLevel("cxGridDBKurs", "Kurse");
    ActivityOverview::AddLevelColumns(kurse, {{"VKEY", "Kurs Nr."}});
    kurse->AppendRow({1, 10, 101});
    master.Rebuild();
    tree->show();
    ASSERT_TRUE(host->ExpandMaster(0)) << treeFirst;
    // Lets the tree paint with the master open, so that the deletions below meet a host that has
    // been at work and not merely constructed.
    QApplication::processEvents();
    if (treeFirst) {
      // Queues one more paint just before the tree goes, so the event round after the delete runs
      // with that work cancelled or finding nothing.
      tree->update();
      delete tree;
      QApplication::processEvents();  // a build after the last paint finds no tree
      delete host;
    } else {
      delete host;
      EXPECT_TRUE(tree->findChildren<QTabWidget*>().isEmpty()) << "its tables went with it";
      // Painting again makes the tree lay out its rows without the host; a size hint still asked
      // from the deleted host would fail here.
      tree->repaint();
      QApplication::processEvents();
      delete tree;
    }
  }
}

TEST(GridDetailLevels, MasterWithoutDetailRowsHasNoExpanderUntilRowsArrive) {
  ActivityOverview overview;
  grid::DetailProxyModel* model = overview.host->Model();
  // Gruber is stored row 2 and has no row in either level.
  const QModelIndex gruber = model->MasterIndex(2);
  ASSERT_TRUE(gruber.isValid());
  EXPECT_EQ(gruber.data().toString(), "Gruber");
  EXPECT_FALSE(model->hasChildren(gruber));
  // The flag and hasChildren must agree, since a view may consult either one before it offers an
  // expander.
  EXPECT_TRUE(model->flags(gruber) & Qt::ItemNeverHasChildren);
  EXPECT_FALSE(overview.host->ExpandMaster(2));
  EXPECT_EQ(overview.host->DetailWidget(2), nullptr);
  EXPECT_TRUE(model->hasChildren(model->MasterIndex(1)));

  // The new row carries key 30, Gruber's ID. Refresh makes the level's change known after the
  // append, and then the same master can be opened without rebuilding the fixture.
  overview.sport->AppendRow({8, 30, "Rodeln", QDate(2026, 1, 10)});
  overview.sport->Refresh();
  ASSERT_TRUE(overview.host->ExpandMaster(2));
  EXPECT_EQ(ColumnTexts(overview.Table(2, "cxGridDBSport"), 2), QStringList({"Rodeln"}));
  EXPECT_EQ(overview.Table(2, "cxGridDBKurs")->model()->rowCount(), 0);
}

TEST(GridDetailLevels, ExpandAllOpensMastersWithRowsAndBuildsTablesOnlyInSight) {
  ActivityOverview overview;
  // Runs before the window is shown, which separates the expanded state from the building of
  // tables: two masters count as expanded while no table exists yet.
  overview.grid->ExpandAll();
  EXPECT_TRUE(overview.host->IsExpanded(0));
  EXPECT_TRUE(overview.host->IsExpanded(1));
  EXPECT_FALSE(overview.host->IsExpanded(2));
  EXPECT_EQ(overview.host->BuiltDetailWidgets(), 0) << "a hidden grid builds no tables";

  overview.grid->resize(600, 800);  // room for both masters and their tables
  overview.window.show();
  // Several rounds are needed because a paint only finds out which details are in sight, and their
  // tables are built in a later event.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();  // paints, then builds
  // Two of three masters: Gruber has no detail rows and was never opened.
  EXPECT_EQ(overview.host->BuiltDetailWidgets(), 2);
  QTabWidget* tabs = overview.host->DetailWidget(1);
  ASSERT_NE(tabs, nullptr);
  // The host's widget must be the very one the tree shows in the detail row, not a second copy.
  EXPECT_EQ(overview.tree->indexWidget(overview.host->Model()->DetailIndex(1)), tabs);
  EXPECT_GT(overview.tree->visualRect(overview.host->Model()->DetailIndex(1)).height(),
            overview.tree->visualRect(overview.host->Model()->MasterIndex(1)).height())
      << "the detail row is as tall as its tables";

  overview.grid->CollapseAll();
  EXPECT_FALSE(overview.host->IsExpanded(0));
  EXPECT_FALSE(overview.host->IsExpanded(1));
  // Collapsing also discards the tables, so a closed master costs no widgets and DetailWidget
  // returns null for it again.
  EXPECT_EQ(overview.host->BuiltDetailWidgets(), 0);
  EXPECT_EQ(overview.host->DetailWidget(1), nullptr);
}

TEST(GridDetailLevels, GroupedMastersKeepTheirDetailsAndSelectionReportsStoredRows) {
  ActivityOverview overview;
  // Grouping by place puts Muster and Gruber under Bozen and Huber under Meran. The index is
  // fetched only afterwards, because grouping changes the parents of the master rows.
  overview.grid->State().SetGroupItems({overview.grid->State().ColumnByField("ORT")});
  grid::DetailProxyModel* model = overview.host->Model();
  const QModelIndex huber = model->MasterIndex(1);
  ASSERT_TRUE(huber.parent().isValid()) << "Huber sits in the group Meran";
  EXPECT_TRUE(overview.tree->isExpanded(huber.parent())) << "groups open, masters stay closed";
  EXPECT_FALSE(overview.host->IsExpanded(1));
  ASSERT_TRUE(overview.host->ExpandMaster(1));
  EXPECT_EQ(ColumnTexts(overview.Table(1, "cxGridDBKurs"), 2), QStringList({"201", "202"}));

  overview.tree->selectionModel()->select(
      huber, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Huber is the only row of the group and so sits at position 0 under its parent; the selection
  // must still report the stored row 1.
  EXPECT_EQ(overview.grid->SelectedRows(), std::vector<int>({1}));
}

// The attendance dialog: participants with a tick to set, their attendances under them.
struct AttendanceEntry {
  AttendanceEntry() : grid(new grid::View("cxGridDBTeilnehmer", &window)) {
    window.setProperty("FormClassName", "TfmKurs_Teilnehmer_Anwesend");
    grid->State().AddColumn("cxGridDBTeilnehmerName", "Name", "Name")->ReadOnly = true;
    // The tick is kept as an integer in the row, 0 for off and 1 for on, and shown as a check box.
    eintragen = grid->State().AddColumn("cxGridDBTeilnehmerEintragen", "Eintragen", "Eintragen");
    eintragen->CheckBoxKind = grid::CheckBoxKind::ckInteger;
    master = grid->UseMemoryMode();
    // The master accepts edits while the level below keeps its default; the first test on this
    // fixture depends on that difference.
    master->Editable = true;
    master->SetFields({"ID", "Name", "Eintragen"});
    master->AppendRow({5, "Muster Anna", 0});
    anwesend = grid->AddDetailLevel("cxGridDBAnwesend", "Anwesenheit");
    // Just the two shown columns are added here, without hidden keys. Table column 0 is therefore
    // field 2 (Datum), and table column 1 is field 3 (Abgerechnet).
    anwesend->State().AddColumn("cxGridDBAnwesendDatum", "Datum", "Datum");
    abgerechnet =
        anwesend->State().AddColumn("cxGridDBAnwesendAbgerechnet", "Abgerechnet", "Abgerechnet");
    abgerechnet->CheckBoxKind = grid::CheckBoxKind::ckInteger;
    anwesend->DetailKeyField = "Teilnehmer_id";
    anwesend->MasterKeyField = "ID";
    anwesend->SetFields({"ID", "Teilnehmer_id", "Datum", "Abgerechnet"});
    anwesend->AppendRow({1, 5, QDate(2026, 3, 2), 0});
    master->Rebuild();
  }
  QWidget window;
  grid::View* grid;
  grid::MemoryModel* master;
  grid::DetailLevel* anwesend;
  grid::Column *eintragen, *abgerechnet;
};

TEST(GridDetailLevels, DetailTablesAreReadOnlyUnlessTheLevelIsEditable) {
  AttendanceEntry entry;
  grid::DetailHost* host = entry.grid->DetailLevels();
  // the master's ticks stay editable through the tree
  QAbstractItemModel* tree = entry.grid->findChild<QTreeView*>()->model();
  // Column 1 of the first master is Eintragen. The index comes from the host's model and is passed
  // to the tree's model, so the two have to be the same object.
  const QModelIndex tick = host->Model()->MasterIndex(0).siblingAtColumn(1);
  EXPECT_TRUE(tree->setData(tick, Qt::Checked, Qt::CheckStateRole));
  // Qt::Checked has the value 2, but the integer check box stores 1. Field 2 of the row is
  // Eintragen.
  EXPECT_EQ(entry.master->Store().Value(0, 2), 1);

  ASSERT_TRUE(host->ExpandMaster(0));
  QTabWidget* tabs = host->DetailWidget(0);
  EXPECT_TRUE(tabs->tabBar()->isHidden()) << "one level needs no tab";
  QAbstractItemModel* detail = tabs->findChild<QTableView*>("cxGridDBAnwesend")->model();
  EXPECT_EQ(detail->data(detail->index(0, 0)), "02.03.2026");
  const QModelIndex billed = detail->index(0, 1);
  // The flag and the write are checked separately: a box that merely looks disabled could still
  // let setData through to the stored 0.
  EXPECT_FALSE(detail->flags(billed) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(detail->setData(billed, Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(entry.anwesend->Store().Value(0, 3), 0);

  // The switch is set after the table was built, and the same model must obey it at once without
  // being expanded again.
  entry.anwesend->Editable = true;
  EXPECT_FALSE(detail->flags(detail->index(0, 0)) & Qt::ItemIsEditable) << "dates stay read-only";
  EXPECT_TRUE(detail->setData(billed, Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(entry.anwesend->Store().Value(0, 3), 1);
  EXPECT_EQ(detail->data(billed, Qt::CheckStateRole), Qt::Checked);
}

// A master of two narrow columns: its attendances take the grid's width, not the two columns'
// (where only "Datum" and part of the next column showed), and follow the grid as it widens.
TEST(GridDetailLevels, DetailTablesTakeTheGridsWidthBeyondTheMasterColumns) {
  AttendanceEntry entry;
  // These columns have no matching field in the level's rows and stay empty. They only add width,
  // so that the table needs more room than the master's columns offer.
  for (const char* field : {"Zeit", "Dauer", "Betreuer", "Info"})
    entry.anwesend->State().AddColumn(QStringLiteral("cxGridDBAnwesend") + field, field, field);
  entry.anwesend->State().NotifyChanged();
  entry.grid->resize(900, 500);
  entry.window.show();
  auto* tree = entry.grid->findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  // Delivers the posted layout requests, so the widths measured below are the final ones.
  QCoreApplication::sendPostedEvents();
  // Guards the test itself: with master columns as wide as the grid, the check of the right edge
  // would pass without showing anything.
  ASSERT_LT(tree->header()->length(), 400) << "the master's columns are narrow";
  grid::DetailHost* host = entry.grid->DetailLevels();
  ASSERT_TRUE(host->ExpandMaster(0));
  QCoreApplication::sendPostedEvents();
  QTabWidget* tabs = host->DetailWidget(0);
  ASSERT_NE(tabs, nullptr);
  // The geometry is relative to the viewport, and right() is the last pixel inside the widget: one
  // that starts at 0 and is 800 wide ends at 799, hence the minus 1. The lambda measures anew at
  // each call.
  const auto reachesRightEdge = [&] {
    return tabs->geometry().right() >= tree->viewport()->width() - 1;
  };
  EXPECT_TRUE(reachesRightEdge()) << tabs->geometry().right() << " of "
                                  << tree->viewport()->width();
  const auto* table = tabs->findChild<QTableView*>("cxGridDBAnwesend");
  ASSERT_NE(table, nullptr);
  EXPECT_GE(table->width(), table->horizontalHeader()->length())
      << "every attendance column in sight";
  entry.grid->resize(1200, 500);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(reachesRightEdge()) << "after widening: " << tabs->geometry().right() << " of "
                                  << tree->viewport()->width();
}

TEST(GridDetailLevels, LevelColumnsKeepLayoutsUnderTheLevelName) {
  AttendanceEntry entry;
  EXPECT_EQ(entry.grid->ViewPath(), "TfmKurs_Teilnehmer_Anwesend.cxGridDBTeilnehmer");
  // The level's name takes the place of the master view's name and is not appended to it, so both
  // layouts lie side by side under the form.
  EXPECT_EQ(entry.anwesend->State().ViewPath(), "TfmKurs_Teilnehmer_Anwesend.cxGridDBAnwesend");
  // Each entry is the view path, the column name, then a property with its value.
  QStringList list = {
      "TfmKurs_Teilnehmer_Anwesend.cxGridDBAnwesend.cxGridDBAnwesendDatum.Width=140",
      "TfmKurs_Teilnehmer_Anwesend.cxGridDBAnwesend.cxGridDBAnwesendAbgerechnet.Visible=False"};
  // Loaded before the master is opened, so the table must take width and visibility from the
  // level's state when it is built.
  LoadGridViewLayout(entry.anwesend->State(), &list);
  ASSERT_TRUE(entry.grid->DetailLevels()->ExpandMaster(0));
  QHeaderView* header = entry.grid->DetailLevels()
                            ->DetailWidget(0)
                            ->findChild<QTableView*>("cxGridDBAnwesend")
                            ->horizontalHeader();
  EXPECT_EQ(header->sectionSize(0), 140);
  EXPECT_TRUE(header->isSectionHidden(1));
  // A change in the header of one master's table has to reach the level's state, since saving
  // reads from that state and not from the widget.
  header->resizeSection(0, 90);  // the operator drags the column
  QStringList saved;
  SaveGridViewLayout(entry.anwesend->State(), 0, &saved);
  EXPECT_TRUE(
      saved.contains("TfmKurs_Teilnehmer_Anwesend.cxGridDBAnwesend.cxGridDBAnwesendDatum.Width=90"))
      << saved.join('\n');
}

// Attendances with the helpers' names as a memo, one name a line, and an information text
// too long for its column: participant 5 has three attendances, participant 6 twenty.
struct AttendanceMemos {
  explicit AttendanceMemos(bool autoRowHeight)
      : grid(new grid::View("cxGridDBTeilnehmer", &window)) {
    window.setProperty("FormClassName", "TfmKurs_Teilnehmer_Anwesend");
    grid->State().AddColumn("cxGridDBTeilnehmerName", "Name", "Name");
    master = grid->UseMemoryMode();
    master->SetFields({"ID", "Name"});
    master->AppendRow({5, "Muster Anna"});
    master->AppendRow({6, "Huber Karl"});
    anwesend = grid->AddDetailLevel("cxGridDBAnwesend", "Anwesenheit");
    // Set before any master is opened, so the tables are built with the option already in place.
    anwesend->AutoRowHeight = autoRowHeight;
    anwesend->State().AddColumn("cxGridDBAnwesendDatum", "Datum", "Datum");
    anwesend->State().AddColumn("cxGridDBAnwesendBetreuer", "BETREUER", "Betreuer")->Width = 120;
    anwesend->State().AddColumn("cxGridDBAnwesendInfo", "Info", "Info")->Width = 80;
    anwesend->DetailKeyField = "Teilnehmer_id";
    anwesend->MasterKeyField = "ID";
    anwesend->SetFields({"ID", "Teilnehmer_id", "Datum", "BETREUER", "Info"});
    anwesend->AppendRow({1, 5, QDate(2026, 3, 2), "Anna Muster\nKarl Huber\nEva Gruber", ""});
    anwesend->AppendRow({2, 5, QDate(2026, 3, 9), "Eva Gruber", "kurz"});
    anwesend->AppendRow(
        // Wider than a column is fitted to: it wraps.
        {3, 5, QDate(2026, 3, 16), "",
         "Begleitung zum Arzt und anschliessend Einkauf im Supermarkt"});
    // IDs 10 to 29 give twenty rows, each with three memo lines, enough to exceed the number of
    // rows a detail shows at once.
    for (int id = 10; id < 30; ++id)
      anwesend->AppendRow({id, 6, QDate(2026, 4, 1), "Anna Muster\nKarl Huber\nEva Gruber", ""});
    master->Rebuild();
    host = grid->DetailLevels();
    grid->resize(600, 900);
    window.show();
  }

  QTableView* Table(int masterRow) {
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function with a
    // result. Callers check the returned pointer instead.
    EXPECT_TRUE(host->ExpandMaster(masterRow));
    // Row heights and the detail row's size settle over several event rounds; measuring straight
    // after expanding could read provisional values.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QTabWidget* tabs = host->DetailWidget(masterRow);
    return tabs ? tabs->findChild<QTableView*>("cxGridDBAnwesend") : nullptr;
  }
  int DetailHeight(int masterRow) const {
    // Reads the height the host asks for through the model's size hint, independent of what the
    // tree made of it.
    return host->Model()
        ->data(host->Model()->DetailIndex(masterRow), Qt::SizeHintRole)
        .toSize()
        .height();
  }

  QWidget window;
  grid::View* grid;
  grid::MemoryModel* master;
  grid::DetailLevel* anwesend;
  grid::DetailHost* host;
};

TEST(GridDetailLevels, RowsOfAutomaticHeightWrapTheirTextsAndTheDetailRowGrowsWithThem) {
  AttendanceMemos fixed(false);
  QTableView* fixedTable = fixed.Table(0);
  ASSERT_NE(fixedTable, nullptr);
  // Row 1 holds only short texts and serves as the measure of a one-line row, for this table and
  // for the wrapping one below.
  const int line = fixedTable->rowHeight(1);
  EXPECT_EQ(fixedTable->rowHeight(0), line) << "without the option every row is one line";
  EXPECT_EQ(fixedTable->rowHeight(2), line);

  AttendanceMemos memos(true);
  QTableView* table = memos.Table(0);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->wordWrap());
  const int lineSpacing = table->fontMetrics().lineSpacing();
  EXPECT_EQ(table->rowHeight(1), line) << "a one-line row keeps the usual height";
  EXPECT_GE(table->rowHeight(0), 3 * lineSpacing) << "three memo lines";
  EXPECT_GE(table->rowHeight(2), 2 * lineSpacing) << "the long text wraps in its column";
  EXPECT_GT(table->rowHeight(2), line);
  // Row 0 grows from one line to three and row 2 from one to at least two: 2 + 1 makes the three
  // extra lines the detail row must gain.
  EXPECT_GE(memos.DetailHeight(0), fixed.DetailHeight(0) + 3 * lineSpacing);

  // a wider column needs fewer lines: row and detail row shrink
  const int wrapped = table->rowHeight(2), detail = memos.DetailHeight(0);
  // Section 2 is Info. At 500 pixels instead of 80 its long text fits on one line, so row 2 must
  // fall back to the usual height.
  table->horizontalHeader()->resizeSection(2, 500);
  QCoreApplication::processEvents();
  EXPECT_EQ(table->rowHeight(2), line);
  EXPECT_LT(table->rowHeight(2), wrapped);
  EXPECT_LT(memos.DetailHeight(0), detail);
}

TEST(GridDetailLevels, TallRowsScrollBeyondTheVisibleRowCap) {
  AttendanceMemos memos(true);
  QTableView* table = memos.Table(1);
  ASSERT_NE(table, nullptr);
  int capped = 0;
  // Adds up the real heights of the first rows, because with tall rows the cap counts rows and not
  // pixels.
  for (int row = 0; row < grid::DetailHost::MaxVisibleDetailRows; ++row)
    capped += table->rowHeight(row);
  const int tallRow = table->rowHeight(0);
  EXPECT_GE(tallRow, 3 * table->fontMetrics().lineSpacing());
  // the detail row holds the first rows (and the header and frame), the rest scroll
  EXPECT_GE(memos.DetailHeight(1), capped);
  // The upper bound leaves less than two tall rows for header and frame, so a detail that grew
  // with further rows would break it.
  EXPECT_LT(memos.DetailHeight(1), capped + 2 * tallRow);
  // A scroll bar with a range above 0 shows that the remaining rows can still be reached.
  EXPECT_GT(table->verticalScrollBar()->maximum(), 0);
  const QTreeView* tree = memos.grid->findChild<QTreeView*>();
  EXPECT_EQ(tree->visualRect(memos.host->Model()->DetailIndex(1)).height(), memos.DetailHeight(1))
      << "the tree's detail row takes that height";
}

// 10,000 addresses and 20,000 course rows from a real database: the key index is built once
// however many masters are laid out and opened.
TEST(GridDetailLevels, ThousandsOfMastersIndexTheirDetailRowsOnce) {
  constexpr int kMasters = 10000;
  testsupport::TestDatabase database;
  database.execute("CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY, NAME1 VARCHAR(40))");
  // ADRESSE_ID is BIGINT while ADRESSE.ID is INTEGER, so the keys must match by value across the
  // two integer types.
  database.execute(
      "CREATE TABLE KURS_TEILNEHMER (ID INTEGER NOT NULL PRIMARY KEY, ADRESSE_ID BIGINT, "
      "VKEY INTEGER)");
  database.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
                                  "  WHILE (I <= %1) DO BEGIN\n"
                                  "    INSERT INTO ADRESSE VALUES (:I, 'Name ' || :I);\n"
                                  "    INSERT INTO KURS_TEILNEHMER VALUES (2 * :I, :I, :I * 10);\n"
                                  "    INSERT INTO KURS_TEILNEHMER VALUES (2 * :I + 1, :I, :I * 10 "
                                  "+ 1);\n"
                                  "    I = I + 1;\n"
                                  "  END\n"
                                  "END")
                       .arg(kMasters));
  auto connection = database.connect();
  connection->startTransaction();

  QWidget window;
  window.setProperty("FormClassName", "TfmAdresseTaetigkeitUebersicht");
  auto* grid = new grid::View("dxDBGrid", &window);
  grid->State().AddColumn("dxDBGridNAME1", "NAME1", "Name");
  grid::DetailLevel* kurse = grid->AddDetailLevel("cxGridDBKurs", "Kurse");
  // VKEY is the only column, so it is column 0 here. The key fields come with the query and need
  // no columns of their own.
  kurse->State().AddColumn("cxGridDBKursVKEY", "VKEY", "Kurs Nr.");
  kurse->DetailKeyField = "ADRESSE_ID";
  kurse->MasterKeyField = "ID";
  auto details = connection->prepare("select ID, ADRESSE_ID, VKEY from KURS_TEILNEHMER");
  details->open();
  kurse->LoadFrom(*details);
  // The order by ID ties stored rows to keys: row 0 holds ID 1, row 4999 holds ID 5000.
  auto masters = connection->prepare("select ID, NAME1 from ADRESSE order by ID");
  masters->open();
  grid->MemoryModel()->LoadFrom(*masters);
  // Both results are in memory by now; everything after this works without the transaction.
  connection->commit();

  grid::DetailHost* host = grid->DetailLevels();
  grid->ExpandAll();
  for (const int row : {0, 4999, kMasters - 1}) {
    ASSERT_TRUE(host->IsExpanded(row));
    // The window is never shown, so nothing is built by painting; asking for the widget builds it
    // on demand.
    QTabWidget* tabs = host->DetailWidget(row);
    ASSERT_NE(tabs, nullptr);
    // Row 4999 is ID 5000 and expects 50000 and 50001.
    const QStringList expected = {QString::number((row + 1) * 10),
                                  QString::number((row + 1) * 10 + 1)};
    EXPECT_EQ(ColumnTexts(tabs->findChild<QTableView*>("cxGridDBKurs"), 0), expected);
  }
  // One build serves the layout of all 10,000 masters and the three lookups; an index rebuilt for
  // each master would go through 20,000 rows every time.
  EXPECT_EQ(kurse->IndexBuilds(), 1);
  EXPECT_EQ(host->BuiltDetailWidgets(), 3) << "only the masters asked for have tables";
}

}  // namespace test_grid_detail_levels
