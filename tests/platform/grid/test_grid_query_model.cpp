#include "base/uProgress.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridFetch.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridView.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

namespace test_grid_query_model {

constexpr int kRows = 100000;

// 100,000 addresses, built once and copied for each case, since cases change rows: NAME1 runs
// backwards to the ID, ORT cycles through five places.
void BuildAddresses(const testsupport::TestDatabase& database) {
  database.execute(
      "CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY, NAME1 VARCHAR(40), "
      "ORT VARCHAR(30), BETRAG NUMERIC(15,2), AKTIV SMALLINT)");
  database.execute(
      QStringLiteral(
          "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
          "  WHILE (I <= %1) DO BEGIN\n"
          "    INSERT INTO ADRESSE VALUES (:I, 'Name ' || LPAD(%1 - :I, 6, '0'), "
          "      DECODE(MOD(:I, 5), 0, 'Bozen', 1, 'Meran', 2, 'Brixen', 3, 'Bruneck', 'Lana'), "
          "      :I * 0.01, MOD(:I, 2));\n"
          "    I = I + 1;\n"
          "  END\n"
          "END")
          .arg(kRows));
}

class GridQueryModelTest : public ::testing::Test {
 protected:
  GridQueryModelTest() : connection(database.connect()), model(&view) {
    view.GridMode = true;
    id = view.AddColumn("dxDBGridID", "ID", "ID für interne Zwecke");
    name = view.AddColumn("dxDBGridNAME1", "NAME1", "Name");
    ort = view.AddColumn("dxDBGridORT", "ORT", "Ort");
    betrag = view.AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
    betrag->DisplayFormat = ",0.00";
    model.SetConnection(connection.get());
    model.SetSelect("select ID, NAME1, ORT, BETRAG from ADRESSE where ID > 0");
    model.DefaultOrder = "ID";
  }

  testsupport::TestDatabase database{QStringLiteral("grid query model"), BuildAddresses};
  std::unique_ptr<db::Connection> connection;
  grid::ViewState view;
  grid::QueryModel model;
  grid::Column *id, *name, *ort, *betrag;
};

TEST_F(GridQueryModelTest, OpensWithTheFirstPacketAndFetchesMoreAsTheViewScrolls) {
  model.Open();
  EXPECT_EQ(model.rowCount(), 64);
  EXPECT_EQ(model.CurrentSql(),
            "select ID, NAME1, ORT, BETRAG from ADRESSE where ID > 0 order by ID");
  EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), "Name 099999");
  EXPECT_EQ(model.data(model.index(0, 3), Qt::DisplayRole).toString(), "0,01");
  EXPECT_TRUE(model.canFetchMore({}));

  QTableView table;
  table.setModel(&model);
  table.resize(400, 300);
  table.show();
  table.scrollToBottom();  // the view asks for the next packet at the end
  QCoreApplication::processEvents();
  EXPECT_GT(model.rowCount(), 64);
  EXPECT_EQ(model.rowCount() % 64, 0);
  EXPECT_EQ(model.Key(model.rowCount() - 1).toInt(), model.rowCount());

  model.FetchAll();
  EXPECT_EQ(model.rowCount(), kRows);
  EXPECT_FALSE(model.canFetchMore({}));
  EXPECT_EQ(model.Key(kRows - 1).toInt(), kRows);
}

TEST_F(GridQueryModelTest, SortingChangeQueriesTheServerWithTheNewOrder) {
  model.Open();
  struct Case {
    const char* what;
    std::vector<grid::SortItem> items;
    QString order;
    int firstKey;
  } cases[] = {
      {"one column ascending", {{name, false}}, " order by NAME1", kRows},
      {"one column descending", {{name, true}}, " order by NAME1 Desc", 1},
      {"several columns", {{ort, false}, {id, true}}, " order by ORT, ID Desc", kRows},
      {"no sorting uses the default order", {}, " order by ID", 1},
  };
  for (const Case& c : cases) {
    view.SetSortItems(c.items);
    EXPECT_EQ(model.CurrentOrder(), c.order) << c.what;
    EXPECT_EQ(model.rowCount(), 64) << c.what;
    EXPECT_EQ(model.Key(0).toInt(), c.firstKey) << c.what;
  }
  // a window's own order expression for a column
  model.ColumnOrder = [](const grid::Column& column, bool descending) {
    return "upper(" + column.FieldName + ")" + (descending ? " Desc" : "");
  };
  view.SetSortItems({{ort, true}});
  EXPECT_EQ(model.CurrentOrder(), " order by upper(ORT) Desc");
  EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), "Meran");
}

TEST_F(GridQueryModelTest, EditedRowIsUpdatedInPlaceOrAppended) {
  model.Open();
  model.fetchMore({});
  connection->startTransaction();
  connection->executeImmediate(
      "update ADRESSE set NAME1 = 'Geändert', BETRAG = 1234.5 where ID = 70");
  connection->commit();

  EXPECT_EQ(model.ReloadRow(70), 69);
  EXPECT_EQ(model.data(model.index(69, 1), Qt::DisplayRole).toString(), "Geändert");
  EXPECT_EQ(model.data(model.index(69, 3), Qt::DisplayRole).toString(), "1.234,50");
  EXPECT_EQ(model.rowCount(), 128);
  EXPECT_EQ(model.ReloadRow(99999), -1) << "a row not fetched yet stays untouched";

  // the record object's values written into the grid row
  EXPECT_EQ(model.UpdateRow(3, {{"NAME1", "Neu geschrieben"}, {"UNKNOWN", 1}}, false), 2);
  EXPECT_EQ(model.data(model.index(2, 1), Qt::DisplayRole).toString(), "Neu geschrieben");
  EXPECT_EQ(model.UpdateRow(500000, {{"NAME1", "Neu"}}, false), -1);
  EXPECT_EQ(model.UpdateRow(500000, {{"NAME1", "Neu"}}, true), 128);
  EXPECT_EQ(model.Key(128).toInt(), 500000);

  // a row that no longer matches the query leaves the grid
  connection->startTransaction();
  connection->executeImmediate("update ADRESSE set ID = -5 where ID = 4");
  connection->commit();
  EXPECT_EQ(model.ReloadRow(4), -1);
  EXPECT_EQ(model.RowOfKey(4), -1);
  EXPECT_EQ(model.rowCount(), 128);
}

// A saved row is placed by running the list anew and fetching up to it, packet by packet and no
// further, as long as the operator lets it go on; a run that fails keeps the rows the list had.
TEST_F(GridQueryModelTest, ASavedRowIsFetchedUpToAndAFailedRunKeepsTheRows) {
  model.Open();
  EXPECT_TRUE(model.MayHold(70000)) << "a row not fetched yet";
  EXPECT_FALSE(model.MayHold(-5)) << "a row outside the query";

  model.Reopen();
  EXPECT_EQ(model.FetchTo(70000, [] { return true; }), 69999);
  EXPECT_EQ(model.rowCount(), 70016) << "up to the packet that holds it";

  model.Reopen();
  EXPECT_EQ(model.rowCount(), 64);
  EXPECT_EQ(model.FetchTo(90000, [] { return false; }), -1);
  EXPECT_EQ(model.rowCount(), 128) << "the rows fetched before the stop stay";
  EXPECT_FALSE(model.AtEnd());

  model.SetSelect("select ID, NAME1 from NO_SUCH_TABLE");
  EXPECT_THROW(model.Reopen(), db::SqlError);
  EXPECT_EQ(model.rowCount(), 128);
  model.fetchMore({});
  EXPECT_EQ(model.rowCount(), 192) << "the list fetches on";

  // A query the server does not nest to ask (two columns of one name) may hold any row.
  model.SetSelect("select ID, NAME1 as ID from ADRESSE");
  EXPECT_TRUE(model.MayHold(-5));
}

// A search list fits its columns once per filling; a record saved afterwards and shown in the
// list widens a column its text does not fit, and scrolling on or running the list anew for the
// saved row changes no width.
// The rest of a list fetched as the operator's job answers what became of it: every row;
// stopped, the rows so far staying and the list fetching on; or failed, which ends the list at
// its rows and is told at every full fetch asked for afterwards, never taken for the whole
// list. An output of the list raises the stop and the failure.
TEST_F(GridQueryModelTest, TheFullFetchAnswersWholeStoppedOrFailedAndAFailureStays) {
  auto messages = std::make_shared<testsupport::RecordingMessages>();
  qdl::setMessageDialogService(messages);
  model.SetSelect("select ID, NAME1, ORT, BETRAG from ADRESSE where ID <= 300");
  model.Open();
  EXPECT_EQ(grid::fetchToEnd(model), grid::Fetched::Whole);
  EXPECT_EQ(model.rowCount(), 300);

  model.Open();
  {
    qdl::ProgressRun run;
    run.Stop();
    EXPECT_EQ(grid::fetchToEnd(model), grid::Fetched::Stopped);
    EXPECT_THROW(grid::fetchWhole(model), qdl::WorkStopped);
  }
  const int fetched = model.rowCount();
  EXPECT_LT(fetched, 300);
  model.fetchMore({});
  EXPECT_GT(model.rowCount(), fetched) << "the list fetches on";

  // Row 200 is one the server cannot compute.
  model.SetSelect("select ID, NAME1, ORT, 1 / (ID - 200) as BETRAG from ADRESSE where ID <= 300");
  model.Open();
  for (int asked = 1; asked <= 2; ++asked) {
    SCOPED_TRACE(asked);
    EXPECT_EQ(grid::fetchToEnd(model), grid::Fetched::Failed);
    EXPECT_EQ(model.rowCount(), 199);
    QCoreApplication::processEvents();  // told once the call is over
    ASSERT_EQ(messages->texts.size(), asked);
    EXPECT_TRUE(messages->texts.back().startsWith(
        "Die weiteren Zeilen der Liste konnten nicht gelesen werden:\n"))
        << messages->texts.back().toStdString();
  }
  try {
    grid::fetchWhole(model);
    ADD_FAILURE() << "the output went on";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(QString::fromUtf8(failure.what()), messages->texts.back());
  }
  qdl::setMessageDialogService(nullptr);
}

TEST_F(GridQueryModelTest, RowSavedAfterTheFirstFillingWidensItsColumns) {
  grid::View grid("dxDBGrid");
  grid.setProperty("FitColumnsToContent", true);
  grid::Column* gridName = grid.State().AddColumn("dxDBGridNAME1", "NAME1", "Name");
  grid.State().AddColumn("dxDBGridORT", "ORT", "Ort");
  grid.State().NotifyChanged();
  grid::QueryModel* query = grid.UseGridMode();
  query->SetConnection(connection.get());
  query->SetSelect("select ID, NAME1, ORT from ADRESSE where ID > 0");
  query->DefaultOrder = "ID";
  grid.resize(900, 300);
  grid.show();
  query->Open();
  QCoreApplication::processEvents();
  auto* table = grid.findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  const int fitted = table->horizontalHeader()->sectionSize(0);
  const int ortWidth = table->horizontalHeader()->sectionSize(1);
  ASSERT_GT(fitted, 0);

  query->fetchMore({});
  QCoreApplication::processEvents();
  EXPECT_EQ(table->horizontalHeader()->sectionSize(0), fitted) << "scrolling on keeps the width";

  const QString longName = "PFERDESPORT UND REITTHERAPIE";
  query->UpdateRow(500000, {{"NAME1", longName}, {"ORT", "Lana"}}, true);
  QCoreApplication::processEvents();
  const int needed = table->fontMetrics().horizontalAdvance(longName);
  EXPECT_GT(table->horizontalHeader()->sectionSize(0), needed);
  EXPECT_EQ(gridName->Width, table->horizontalHeader()->sectionSize(0));
  EXPECT_EQ(table->horizontalHeader()->sectionSize(1), ortWidth) << "a short text narrows nothing";

  const int widened = table->horizontalHeader()->sectionSize(0);
  query->Reopen();  // the list run anew for a saved row: no new filling
  QCoreApplication::processEvents();
  EXPECT_EQ(table->horizontalHeader()->sectionSize(0), widened);
}

// A first run that fails leaves the list empty; a run again that fails leaves it as it was:
// its rows, its cursor and its select.
TEST_F(GridQueryModelTest, QueryErrorsReachTheCallerAndARunAgainKeepsTheList) {
  const QString shown = model.Select();
  model.SetSelect("select ID, NICHT_DA from ADRESSE");
  EXPECT_THROW(model.Open(), db::SqlError);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(model.canFetchMore({}));

  model.SetSelect(shown);
  model.Open();
  model.SetSelect("select ID, NICHT_DA from ADRESSE");
  EXPECT_THROW(model.Open(), db::SqlError);
  EXPECT_EQ(model.rowCount(), 64);
  EXPECT_EQ(model.Select(), shown);
  model.fetchMore({});
  EXPECT_EQ(model.rowCount(), 128) << "the list fetches on";
  EXPECT_EQ(model.Key(127).toInt(), 128);
}

TEST_F(GridQueryModelTest, ExportFetchesEveryRowNotOnlyTheFirstPacket) {
  model.Open();
  ASSERT_FALSE(model.AtEnd());
  const grid::ExportTable table = grid::collectRows(view, model);
  EXPECT_TRUE(model.AtEnd());
  ASSERT_EQ(table.Rows.size(), static_cast<size_t>(kRows));
  EXPECT_EQ(table.Rows.back().Values[0].toInt(), kRows);
  EXPECT_DOUBLE_EQ(table.Rows.back().Values[3].toDouble(), kRows * 0.01);
}

}  // namespace test_grid_query_model
