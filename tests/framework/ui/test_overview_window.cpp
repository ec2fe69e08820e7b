// The base of the overview windows, on a small overview of places read from a real database:
// the window's names, the filter row with its captions, the shared menu, the grid's columns, the
// rows of the filter, a choice list that starts the filter, and a failing statement.

#include "framework/ui/OverviewActions.h"
#include "framework/ui/OverviewWindow.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace test_overview_window {

// The places with their kind (1 town, 2 village) and a fee; "Art" filters by kind.
class TfmTestOrtUebersicht : public qdl::OverviewWindow {
 public:
  // The connection is kept as a reference and must outlive the window. FormCreate comes last, once
  // filters, columns and menu are complete.
  explicit TfmTestOrtUebersicht(db::Connection& connection)
      : OverviewWindow(QStringLiteral("TfmTestOrtUebersicht"), QStringLiteral("Übersicht Orte"),
                       nullptr),
        connection_(connection) {
    // Takes the control, its object name and its caption, and hands the control back; the order of
    // these calls is the order in the row.
    edOrt = Filters().add(new TEnhEdit(paFilters), "edOrt", "Ort");
    cbArt = Filters().add(new QComboBox(paFilters), "cbArt", "Art");
    // The position is the value stored in ART: 1 for Stadt, 2 for Dorf. Position 0, "alle", sets
    // no condition, so the order must not change.
    cbArt->addItems({QStringLiteral("alle"), QStringLiteral("Stadt"), QStringLiteral("Dorf")});
    // After the last control, since the button that starts the filter closes the row.
    FinishFilters();
    // Only after the items are in: adding the first one moves the index from -1 to 0, which would
    // count as a choice.
    FilterOnChange(cbArt);
    // The order matches the columns of SelectSql and the values of ReadRows; the three must change
    // together. ID is read but not shown.
    SetFields({{"ID", "ID", false}, {"NAME", "Name"}, {"GEBUEHR", "Gebühr", true, "0,.00"}});
    mAktionen->addAction(Overview->AcOeffnen);
    FormCreate();
  }

  TEnhEdit* edOrt;
  QComboBox* cbArt;
  QString BrokenSql;  // when set, run instead of the filter's statement
  // Counts the calls of ReadRows, so a test can tell how often the filter ran.
  int reads = 0;

 protected:
  db::Connection& RowsConnection() override { return connection_; }
  QString SelectSql() override {
    if (!BrokenSql.isEmpty()) return BrokenSql;
    // The condition 1 = 1 lets each filter add its part with "and", whether or not another came
    // before. "B" with Dorf gives: where 1 = 1 and NAME starting with 'B' and ART = 2 order by ID.
    QString sql = QStringLiteral("select ID, NAME, GEBUEHR from ORT where 1 = 1");
    if (!edOrt->text().isEmpty())
      sql += QStringLiteral(" and NAME starting with '%1'").arg(edOrt->text());
    // Leaves out "alle" at 0 as well as -1, the index of a list without a choice.
    if (cbArt->currentIndex() > 0)
      sql += QStringLiteral(" and ART = %1").arg(cbArt->currentIndex());
    return sql + QStringLiteral(" order by ID");
  }
  void ReadRows(db::Statement& query, grid::MemoryModel& model) override {
    // Counted before the first row is fetched, so a filter that finds nothing counts too.
    ++reads;
    while (query.next()) model.AppendRow({query.value(0), query.value(1), query.value(2)});
  }

 private:
  db::Connection& connection_;
};

class OverviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    grid::setLayoutSettingsList([this] { return &layouts; });
    // Records messages instead of opening dialogs, which would wait for someone to answer them.
    qdl::setMessageDialogService(messages);
    connection = database.connect();
  }
  void TearDown() override {
    qdl::setMessageDialogService(nullptr);
    grid::setLayoutSettingsList({});
    // Windows still waiting for deletion go now, while the connection they refer to exists; the
    // fixture's members are destroyed only after TearDown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QStringList Names(const TfmTestOrtUebersicht& window) const {
    const grid::RowStore& store = window.dxDBGrid->MemoryModel()->Store();
    QStringList names;
    // Reads column 1, the NAME in the order of SetFields, straight from the store and in its row
    // order.
    for (int row = 0; row < store.RowCount(); ++row) names << store.Value(row, 1).toString();
    return names;
  }

  // Declared before the connection, so that it is destroyed after it.
  testsupport::TestDatabase database{
      QStringLiteral("overview-window-places"), [](const testsupport::TestDatabase& db) {
        db.execute(
            QStringLiteral("CREATE TABLE ORT (ID INTEGER NOT NULL PRIMARY KEY, "
                           "NAME VARCHAR(40), ART INTEGER, GEBUEHR NUMERIC(9,2))"));
        db.execute(QStringLiteral("INSERT INTO ORT VALUES (1, 'Bozen', 1, 12.5)"));
        db.execute(QStringLiteral("INSERT INTO ORT VALUES (2, 'Brixen', 1, 8)"));
        db.execute(QStringLiteral("INSERT INTO ORT VALUES (3, 'Barbian', 2, 3)"));
        db.execute(QStringLiteral("INSERT INTO ORT VALUES (4, 'Meran', 1, 10)"));
      }};
  std::unique_ptr<db::Connection> connection;
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>();
  QStringList layouts;
};

TEST_F(OverviewWindowTest, TheWindowHasTheSharedShapeAndReadsTheRowsOfItsFilter) {
  TfmTestOrtUebersicht window(*connection);
  EXPECT_EQ(window.objectName(), "fmTestOrtUebersicht");
  EXPECT_EQ(window.property("FormClassName").toString(), "TfmTestOrtUebersicht");
  EXPECT_EQ(window.windowTitle(), "Übersicht Orte");
  EXPECT_TRUE(window.SaveBounds) << "an overview keeps its size";

  // The filter row: each caption leads to its control, "Filter anwenden" last.
  QStringList row;
  // Items without a widget, such as spacers, are skipped. A label is written as caption->buddy, so
  // a caption tied to the wrong control shows in the list.
  for (int i = 0; i < window.paFilters->layout()->count(); ++i)
    if (QWidget* widget = window.paFilters->layout()->itemAt(i)->widget())
      row << (qobject_cast<QLabel*>(widget)
                  ? qobject_cast<QLabel*>(widget)->text() + "->" +
                        qobject_cast<QLabel*>(widget)->buddy()->objectName()
                  : widget->objectName());
  EXPECT_EQ(row, QStringList({"Ort->edOrt", "edOrt", "Art->cbArt", "cbArt", "sbStartFilter"}));
  EXPECT_EQ(window.sbStartFilter->text(), "Filter anwenden");

  QStringList menu;
  for (const QAction* action : window.mAktionen->actions())
    menu << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  EXPECT_EQ(menu, QStringList({"acGridLayout", "acPrint", "acExport", "-", "AcFilter_Abspeichern",
                               "AcFilter_auswaehlen", "-", "AcOeffnen"}));
  // Alt+letter reaches the menu and each entry, each letter once.
  EXPECT_FALSE(QKeySequence::mnemonic(window.mAktionen->title()).isEmpty());
  QStringList letters;
  for (const QAction* action : window.mAktionen->actions()) {
    if (action->isSeparator()) continue;
    const QString letter = QKeySequence::mnemonic(action->text()).toString();
    EXPECT_FALSE(letter.isEmpty()) << action->text().toStdString();
    EXPECT_FALSE(letters.contains(letter)) << action->text().toStdString();
    letters << letter;
  }

  const grid::ViewState& state = window.dxDBGrid->State();
  EXPECT_FALSE(state.ColumnByField(QStringLiteral("ID"))->Visible);
  EXPECT_TRUE(state.ColumnByField(QStringLiteral("NAME"))->ReadOnly);
  EXPECT_EQ(state.ColumnByField(QStringLiteral("GEBUEHR"))->DisplayFormat, "0,.00");
  // Filling the list of kinds and creating the form must not have counted as a choice.
  EXPECT_EQ(window.reads, 0) << "opening runs no filter";

  window.edOrt->setText(QStringLiteral("B"));
  window.sbStartFilter->click();
  // By ID, not by name: Barbian has ID 3 and comes last. Meran does not start with B.
  EXPECT_EQ(Names(window), QStringList({"Bozen", "Brixen", "Barbian"}));
  window.cbArt->setCurrentIndex(2);  // a choice starts the filter at once
  // One read from the button and one from the choice. The "B" still applies, and Barbian is the
  // only village with it.
  EXPECT_EQ(window.reads, 2);
  EXPECT_EQ(Names(window), QStringList({"Barbian"}));
  EXPECT_TRUE(messages->texts.isEmpty());
}

TEST_F(OverviewWindowTest, AFailingStatementEmptiesTheListAndShowsItsError) {
  TfmTestOrtUebersicht window(*connection);
  window.sbStartFilter->click();
  // The list must be full first, or its being empty after the failure would prove nothing.
  ASSERT_EQ(Names(window).size(), 4);
  // This table does not exist, so the database refuses the statement and names the table in its
  // error.
  window.BrokenSql = QStringLiteral("select ID, NAME, GEBUEHR from KEIN_ORT");
  window.sbStartFilter->click();
  EXPECT_TRUE(Names(window).isEmpty());
  // An assertion, because the lines below read the first entry; exactly one message may appear for
  // one failure.
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_TRUE(messages->texts[0].contains("KEIN_ORT")) << messages->texts[0].toStdString();
  EXPECT_EQ(messages->types[0], qdl::MsgDlgType::mtError);
}

}  // namespace test_overview_window
