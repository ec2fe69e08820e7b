/*
 * Stores arrangements of a grid view as rows of GRID_LAYOUT, reads them back, migrates them from
 * the settings file and manages them in the layout dialog. The fixture creates the table for each
 * case and offers a three-column view whose path is the key its rows are found by; rows owned by
 * TESTER count as the operator's own. Dialog cases queue a script that works the modal dialog,
 * then check the table or the view once it has returned. BaseConfig and the message service are
 * shared by the whole process, so SetUp must run before a record is made.
 */
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseStore.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/SearchLayouts.h"
#include "framework/ui/StoredGridLayouts.h"
#include "framework/ui/fBaseSearch.h"
#include "framework/ui/fGrid_Layout.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uGrid_Layout.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridView.h"
#include "platform/grid/GridViewState.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

// A search list with three columns, its layouts keyed "TfmLayoutSearch.dxDBGrid": outside the
// file's namespace, as the program's windows are, since the key comes from the class name.
class TfmLayoutSearch : public TfmBaseSearch {
  Q_OBJECT
 public:
  // The columns are added and announced before FormCreate, because the base class was built
  // without them. The search list case relies on the stored layout being applied by the time this
  // constructor returns.
  TfmLayoutSearch() {
    for (const char* name : {"A", "B", "C"})
      dxDBGrid->State().AddColumn(QStringLiteral("dxDBGrid") + name, name, name);
    dxDBGrid->State().NotifyChanged();
    FormCreate();
  }
};

namespace test_grid_layouts {

// Form name and component name joined by a dot. A stored row holds the two parts apart, as
// FORM_NAME "TfmTestSearch" and COMPONENT_NAME "dxDBGrid".
const QString kView = QStringLiteral("TfmTestSearch.dxDBGrid");

using RecordingDialogs = testsupport::RecordingMessages;

class GridLayoutsTest : public ::testing::Test {
 protected:
  // Builds the table from the schema the program registers, so the cases work on its real columns.
  // The script is cut into single statements that are executed one by one, and all of it must be
  // done before the first store().
  void SetUp() override {
    TestApplication();
    connection = database.connect();
    database.execute(QStringLiteral("CREATE GENERATOR G_COMMON_ID"));
    TSchemaRegistry registry;
    RegisterFrameworkSchema(registry);
    for (const QString& statement :
         qdl::splitSqlScript(registry.FindTable(QStringLiteral("GRID_LAYOUT"))->FinalScript))
      database.execute(statement);
    testsupport::UseForRecords(connection.get());
    qdl::setMessageDialogService(dialogs);
    view.SetPathProvider([] { return kView; });
    for (const char* name : {"A", "B", "C"})
      view.AddColumn(QStringLiteral("dxDBGrid") + name, name, name);
  }
  // Takes back what points into this case from process-wide state, since the next case brings its
  // own connection and message recorder.
  void TearDown() override {
    qdl::setMessageDialogService(nullptr);
    qdl::setSearchLayoutStore(nullptr);
    BaseConfig.Connection = nullptr;  // the case's connection goes with it
  }

  // Takes the short name, so "A" finds dxDBGridA. The column belongs to `view`: a change made
  // through the pointer is part of what the next store() or dialog saves.
  grid::Column* column(const char* name) {
    return view.ColumnByName(QStringLiteral("dxDBGrid") + name);
  }

  // Stores the view's arrangement with column A `width` wide.
  int store(const QString& name, const QString& owner, bool standard, int width,
            grid::ViewState* of = nullptr) {
    grid::ViewState& source = of ? *of : view;
    // The width stays set after the call, like every other change to the view, so a later store()
    // starts from the arrangement the last one left.
    source.Columns().front()->Width = width;
    auto layout = qdl::createRecord<TGrid_Layout>();
    layout->Reset();
    layout->TakeFromView(source);
    layout->LayoutName = name;
    layout->Operator = owner;
    layout->IsStandard = standard;
    // EXPECT instead of ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns an int.
    EXPECT_EQ(layout->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return layout->ID;
  }

  // Asks the table directly, not through TGrid_Layout, so the answer does not depend on the record
  // code being tested. The IDs come in ascending order, which the cases expect to be the order of
  // storing.
  QStringList standards() {
    auto query = connection->prepare(
        QStringLiteral("select ID from GRID_LAYOUT where IS_STANDARD = 1 order by ID"));
    query->open();
    QStringList ids;
    while (query->next()) ids << query->value(0).toString();
    return ids;
  }

  // Runs the dialog on `view` (placed as a window's grid when given) and lets `script` work it
  // while it runs modally; the dialog is closed afterwards if the script left it open.
  int runDialog(grid::ViewState& on, const QStringList& design, int active,
                const std::function<void(TfmGrid_Layout&)>& script) {
    // ShowLayouts blocks until the dialog closes, so the script is queued first and runs from the
    // dialog's own event loop. A failed ASSERT in the script leaves only the script; the close
    // after it still runs and ends the modal loop. The result is the ID of the layout active at
    // the end, or -1 when no stored one is.
    TfmGrid_Layout dialog;
    QTimer::singleShot(0, [&] {
      script(dialog);
      if (dialog.isVisible()) dialog.close();
    });
    return dialog.ShowLayouts(on, design, active);
  }

  // A layout line of the list (group lines carry the kind, and the design row shares its text).
  static QTreeWidgetItem* rowNamed(TfmGrid_Layout& dialog, const QString& name) {
    for (QTreeWidgetItem* item :
         dialog.cxGridDBTableView->findItems(name, Qt::MatchExactly | Qt::MatchRecursive))
      if (item->parent()) return item;
    // Null also serves as an answer: the delete case uses it to see that a line has gone.
    return nullptr;
  }
  static QTreeWidgetItem* groupNamed(TfmGrid_Layout& dialog, const QString& name) {
    // Without MatchRecursive only top-level items are searched, so a layout line with the same
    // text is not mistaken for its group.
    const auto found = dialog.cxGridDBTableView->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
  }

  // Members are destroyed in reverse order: the connection goes before the database it was opened
  // on.
  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  grid::ViewState view;
};

TEST_F(GridLayoutsTest, OwnStandardWinsOverTheGlobalOneAndEachOwnerKeepsOneStandardPerView) {
  // Five standards are stored here in turn. All are written from `view` except the last, which has
  // a view and a path of its own.
  const int global = store("Global", {}, true, 50);
  store("Erstes", "TESTER", true, 70);
  // The operator's second standard takes the mark from the first only: the global standard,
  // another operator's and another view's stay standards.
  column("B")->Visible = false;
  // The flag beside the column means descending, as the check on the reloaded view shows. Sorting
  // and grouping are set before "Zweites" is stored, so they belong to its row but not to that of
  // "Erstes".
  view.SetSortItems({{column("C"), true}});
  view.SetGroupItems({column("A")});
  const int second = store("Zweites", "TESTER", true, 90);
  const int theirs = store("Fremd", "OTHER", true, 110);
  grid::ViewState other;
  other.SetPathProvider([] { return QStringLiteral("TfmOther.dxDBGrid"); });
  other.AddColumn(QStringLiteral("dxDBGridA"), "A", "A");
  const int otherView = store("Anderes", "TESTER", true, 20, &other);
  // Four of the five keep the mark. Only "Erstes" is missing, as "Zweites" has the same operator
  // and the same view.
  EXPECT_EQ(standards(), (QStringList{QString::number(global), QString::number(second),
                                      QString::number(theirs), QString::number(otherView)}));

  // Opening: the whole arrangement comes back from the table, sorting and grouping included.
  grid::ViewState fresh;
  // Same path and columns but an untouched arrangement, so whatever differs from the defaults
  // below was read from the table.
  fresh.SetPathProvider([] { return kView; });
  for (const char* name : {"A", "B", "C"})
    fresh.AddColumn(QStringLiteral("dxDBGrid") + name, name, name);
  auto layout = qdl::createRecord<TGrid_Layout>();
  // The width must be 90, from the row of "Zweites". The view itself has stood at 110 since
  // "Fremd" was stored.
  EXPECT_EQ(layout->LoadStandardLayout(fresh), second);
  EXPECT_EQ(fresh.Columns()[0]->Width, 90);
  EXPECT_FALSE(fresh.Columns()[1]->Visible);
  ASSERT_EQ(fresh.SortItems().size(), 1u);
  EXPECT_EQ(fresh.SortItems()[0].Column, fresh.Columns()[2]);
  EXPECT_TRUE(fresh.SortItems()[0].Descending);
  ASSERT_EQ(fresh.GroupItems().size(), 1u);
  EXPECT_EQ(fresh.GroupItems()[0], fresh.Columns()[0]);

  // Without a standard of their own the global one serves; another operator's never does.
  database.execute(
      QStringLiteral("update GRID_LAYOUT set IS_STANDARD = 0 where ID = %1").arg(second));
  // The operator has no standard left now: "Erstes" lost its mark earlier and "Zweites" just did.
  // "Fremd" is still marked with width 110, yet the global row with 50 is taken.
  EXPECT_EQ(layout->LoadStandardLayout(fresh), global);
  EXPECT_EQ(fresh.Columns()[0]->Width, 50);
  // A global layout written as NULL by another server still counts as global.
  database.execute(
      QStringLiteral("update GRID_LAYOUT set OPERATOR = null where ID = %1").arg(global));
  EXPECT_EQ(layout->LoadStandardLayout(fresh), global);
  database.execute(QStringLiteral("delete from GRID_LAYOUT where ID = %1").arg(global));
  // The marks that remain belong to another operator and to another view, and neither may serve
  // here, so the answer is -1.
  EXPECT_EQ(layout->LoadStandardLayout(fresh), -1);

  // A view outside a window has no key: nothing is looked up.
  grid::ViewState loose;
  EXPECT_EQ(layout->LoadStandardLayout(loose), -1);
}

TEST_F(GridLayoutsTest, NameIsUniquePerViewAndOwnerIgnoringCase) {
  // The only row in the table; each line below is compared with it.
  const int alpha = store("Alpha", "TESTER", false, 50);
  struct Case {
    const char* name;
    const char* owner;
    const char* form;
    int id;
    bool unique;
  };
  // ID 0 is a layout not stored yet. The third line carries the ID of the stored row, which must
  // not count as its own duplicate, or saving a layout under its old name would be refused. The
  // last four lines each change one of owner, form and name, and one change is enough to make the
  // name free.
  for (const Case& c : {Case{"alpha", "TESTER", "TfmTestSearch", 0, false},
                        Case{"ALPHA", "TESTER", "TfmTestSearch", 0, false},
                        Case{"Alpha", "TESTER", "TfmTestSearch", alpha, true},
                        Case{"Alpha", "", "TfmTestSearch", 0, true},
                        Case{"Alpha", "OTHER", "TfmTestSearch", 0, true},
                        Case{"Alpha", "TESTER", "TfmOther", 0, true},
                        Case{"Beta", "TESTER", "TfmTestSearch", 0, true}}) {
    SCOPED_TRACE(c.name + std::string(" ") + c.owner + " " + c.form);
    // The record is filled by hand and not written, so the lines of the table do not influence one
    // another.
    auto layout = qdl::createRecord<TGrid_Layout>();
    layout->ID = c.id;
    layout->LayoutName = c.name;
    layout->Operator = c.owner;
    layout->FormName = c.form;
    layout->ComponentName = QStringLiteral("dxDBGrid");
    EXPECT_EQ(layout->IsNameUnique(), c.unique);
  }
}

TEST_F(GridLayoutsTest, SnapshotCarriesTheLayoutLinesAndWritesThemAsXml) {
  auto layout = qdl::createRecord<TGrid_Layout>();
  layout->Reset();
  layout->LayoutName = QStringLiteral("Breit");
  layout->IsStandard = true;
  // Two lines, so that the way through the store has to keep a list and its order, not just a
  // single value.
  layout->Layout = QStringList{"TfmTestSearch.dxDBGrid.dxDBGridA.Width=70",
                               "TfmTestSearch.dxDBGrid.dxDBGridB.Visible=False"};
  // The values go from the record into the store, and from there both to XML and into a second
  // record. Nothing is written to the table.
  auto store = layout->CreateStore();
  store->CopyFromBase(*layout);
  QStringList xml;
  store->BuildXML(xml);
  const QString text = xml.join(u'\n');
  EXPECT_TRUE(text.contains("dxDBGridA.Width=70")) << text.toStdString();
  EXPECT_TRUE(text.contains("<IS_STANDARD>")) << text.toStdString();

  // Starts as a fresh record, so the lines and the name compared below can only have come out of
  // the store.
  auto copy = qdl::createRecord<TGrid_Layout>();
  store->CopyToBase(*copy);
  EXPECT_EQ(copy->Layout, layout->Layout);
  EXPECT_EQ(copy->LayoutName, "Breit");
}

TEST_F(GridLayoutsTest, MigrationMakesEachViewOfTheSettingsFileOneStandardOfTheOperator) {
  // A global standard for one of the views to be migrated. It is missing from the rows expected
  // below, so a layout stored beforehand does not survive the migration.
  store("Vorher", {}, true, 50);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  qdl::setIniConfigFolder(folder.path());
  qdl::initializeIniFiles();
  {
    // The block closes both files at its end, which flushes the text before OpenIniFiles reads it.
    QFile setting(QDir(folder.path()).filePath(QStringLiteral("Setting.Ini")));
    ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
    // The lines of TfmTestSearch are split by one of another form. They must still end up in one
    // row, since the first two parts of the key, form and component, decide where a line belongs.
    setting.write(
        "[GridLayouts]\r\n"
        "TfmTestSearch.dxDBGrid.dxDBGridA.Width=77\r\n"
        "TfmAdresseSearch.dxDBGrid.dxDBGridID.Index=0\r\n"
        "TfmTestSearch.dxDBGrid.dxDBGridB.Visible=False\r\n"
        "TfmKurs.cxGridDBTeilnehmer.cxGridDBTeilnehmerID.Index=1\r\n");
    QFile global(QDir(folder.path()).filePath(GlobalIniFileName()));
    ASSERT_TRUE(global.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(OpenIniFiles());
  LoadLayoutSettings();
  // The migrated rows are owned by the operator set here, so the name has to be in place before
  // the call.
  BaseConfig.OperatorName = QStringLiteral("MIGRANT");
  std::vector<TBaseResult> failures;
  MigrateIniGridLayouts(nullptr, [&](TBaseResult code) { failures.push_back(code); });
  SaveLayoutSettings();
  CloseIniFiles();
  qdl::finalizeIniFiles();
  qdl::setIniConfigFolder({});
  EXPECT_TRUE(failures.empty());

  auto query = connection->prepare(
      QStringLiteral("select FORM_NAME, COMPONENT_NAME, OPERATOR, LAYOUT_NAME, IS_STANDARD, LAYOUT "
                     "from GRID_LAYOUT order by FORM_NAME"));
  query->open();
  QStringList rows;
  while (query->next()) {
    QStringList values;
    // Whitespace at the ends of a value is left out of the comparison; the line break between two
    // layout lines is inside the value and stays.
    for (int i = 0; i < 6; ++i) values << query->value(i).toString().trimmed();
    rows << values.join(u'|');
  }
  EXPECT_EQ(rows, (QStringList{"TfmAdresseSearch|dxDBGrid|MIGRANT|Alte Einstellungen|1|"
                               "TfmAdresseSearch.dxDBGrid.dxDBGridID.Index=0",
                               "TfmKurs|cxGridDBTeilnehmer|MIGRANT|Alte Einstellungen|1|"
                               "TfmKurs.cxGridDBTeilnehmer.cxGridDBTeilnehmerID.Index=1",
                               "TfmTestSearch|dxDBGrid|MIGRANT|Alte Einstellungen|1|"
                               "TfmTestSearch.dxDBGrid.dxDBGridA.Width=77\r\n"
                               "TfmTestSearch.dxDBGrid.dxDBGridB.Visible=False"}));

  BaseConfig.OperatorName = QStringLiteral("MIGRANT");
  // The settings files are closed by now, so width 77 and the hidden B must come from the migrated
  // row, found by the path of `view` and the operator's name.
  EXPECT_GT(qdl::createRecord<TGrid_Layout>()->LoadStandardLayout(view), 0);
  EXPECT_EQ(column("A")->Width, 77);
  EXPECT_FALSE(column("B")->Visible);
}

TEST_F(GridLayoutsTest, DialogShowsTheDesignLayoutAsStandardAndSavesANewLayoutAsActive) {
  const QStringList design = [&] {
    QStringList lines;
    // Given a list, the function puts the lines there. This happens while all three columns are
    // visible, so the design differs from the view once C is hidden below.
    SaveGridViewLayout(view, grid::glSortingAlways, &lines);
    return lines;
  }();
  store("Global", {}, false, 60);
  column("C")->Visible = false;
  const int active = runDialog(view, design, -1, [&](TfmGrid_Layout& dialog) {
    QTreeWidgetItem* original = rowNamed(dialog, "Orginal Layout");
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->text(1), QStringLiteral("✓")) << "no stored standard: the design is";
    EXPECT_EQ(dialog.cxGridDBTableView->currentItem(), original);
    ASSERT_NE(groupNamed(dialog, "Globale Layouts"), nullptr);

    dialog.sbNew->click();
    EXPECT_EQ(dialog.cxPage->currentWidget(), dialog.cxEdit);
    // A new layout has no stored arrangement that could be kept, so the choice is not offered.
    EXPECT_TRUE(dialog.cbStoreLayout->isHidden());
    dialog.edLayout_Name->setText(QStringLiteral("Ohne C"));
    dialog.cbStandard->setChecked(true);
    dialog.sbSave->click();
    EXPECT_EQ(dialog.cxPage->currentWidget(), dialog.cxSearch);
    QTreeWidgetItem* saved = rowNamed(dialog, "Ohne C");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->parent()->text(0), QStringLiteral("Benutzerspezifische Layouts"));
    EXPECT_EQ(dialog.cxGridDBTableView->currentItem(), saved);
    // The mark has moved from the design line to the saved one. The line is looked up again, so
    // the check does not rest on `original` still being in the list after saving.
    EXPECT_TRUE(rowNamed(dialog, "Orginal Layout")->text(1).isEmpty());
  });
  EXPECT_EQ(standards().size(), 1);
  // "Global" was stored without the mark, so the one standard is "Ohne C", and its ID is what the
  // dialog returned as active.
  EXPECT_EQ(QString::number(active), standards().front());

  // Activating the design layout brings the view back and leaves no stored layout active.
  const int designActive = runDialog(view, design, active, [&](TfmGrid_Layout& dialog) {
    dialog.cxGridDBTableView->setCurrentItem(rowNamed(dialog, "Orginal Layout"));
    dialog.sbSelect->click();
    // Selecting closes the dialog by itself; the close in runDialog is not needed here.
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(designActive, -1);
  EXPECT_TRUE(column("C")->Visible);
}

TEST_F(GridLayoutsTest, ChangingKeepsTheStoredArrangementExceptForTheActiveLayout) {
  const int kept = store("Alt", "TESTER", false, 50);
  const int active = store("Aktiv", "TESTER", false, 60);
  const int raced = store("Umkaempft", "TESTER", false, 65);
  // None of the three rows was stored with 99, so this width in a row proves that it was written
  // anew from the view.
  column("A")->Width = 99;
  auto storedWidth = [&](int id) {
    auto layout = qdl::createRecord<TGrid_Layout>();
    EXPECT_TRUE(layout->FindByID(id));
    // Gives the width line and the name in one text, such as
    // "TfmTestSearch.dxDBGrid.dxDBGridA.Width=50|Neu benannt".
    return layout->Layout.filter("dxDBGridA.Width=").join(u',') + u'|' + layout->LayoutName;
  };
  runDialog(view, {}, active, [&](TfmGrid_Layout& dialog) {
    dialog.cxGridDBTableView->setCurrentItem(rowNamed(dialog, "Alt"));
    dialog.sbChange->click();
    EXPECT_FALSE(dialog.cbStoreLayout->isHidden());
    // Left unchecked, only the name is saved: the row keeps its width of 50 although the view has
    // 99.
    EXPECT_FALSE(dialog.cbStoreLayout->isChecked());
    dialog.edLayout_Name->setText(QStringLiteral("Neu benannt"));
    dialog.sbSave->click();

    dialog.cxGridDBTableView->setCurrentItem(rowNamed(dialog, "Aktiv"));
    dialog.sbChange->click();
    // For the active layout the box is hidden but checked, so saving takes the view's arrangement
    // without asking, and 60 becomes 99.
    EXPECT_TRUE(dialog.cbStoreLayout->isHidden());
    EXPECT_TRUE(dialog.cbStoreLayout->isChecked());
    dialog.sbSave->click();

    // Another seat changed it while it was open here: the row version says so by its name.
    dialog.cxGridDBTableView->setCurrentItem(rowNamed(dialog, "Umkaempft"));
    // The record must be open in the dialog before the update below, so that it holds the older
    // row version when it is saved.
    dialog.sbChange->click();
    database.execute(
        QStringLiteral("update GRID_LAYOUT set RVS = RVS + 1 where ID = %1").arg(raced));
    dialog.sbSave->click();
    EXPECT_EQ(dialog.cxPage->currentWidget(), dialog.cxEdit);
    // The single entry also shows that the two saves before this one gave no message.
    EXPECT_EQ(dialogs->texts, QStringList{"bcRecordChanged"});
  });
  EXPECT_EQ(storedWidth(kept), "TfmTestSearch.dxDBGrid.dxDBGridA.Width=50|Neu benannt");
  EXPECT_EQ(storedWidth(active), "TfmTestSearch.dxDBGrid.dxDBGridA.Width=99|Aktiv");
}

TEST_F(GridLayoutsTest, DialogRefusesAnEmptyOrTakenNameAndEscClosesOnlyTheList) {
  store("Alpha", "TESTER", false, 50);
  runDialog(view, {}, -1, [&](TfmGrid_Layout& dialog) {
    // "ALPHA" differs from the stored "Alpha" only in case and is refused as taken.
    for (const char* name : {"", "ALPHA"}) {
      dialogs->texts.clear();
      dialog.sbNew->click();
      dialog.edLayout_Name->setText(QString::fromUtf8(name));
      dialog.sbSave->click();
      EXPECT_EQ(dialog.cxPage->currentWidget(), dialog.cxEdit);
      EXPECT_EQ(dialogs->texts, QStringList{*name ? "Der Name ist nicht eindeutig."
                                                  : "Der Name darf nicht Leer sein."});
      // Esc leaves the edit page alone; on the list it closes the dialog.
      PressKey(dialog.edLayout_Name, Qt::Key_Escape);
      EXPECT_TRUE(dialog.isVisible());
      // Leaves the edit page without saving, so the next round can start with the new button on
      // the list again.
      dialog.sbAbort->click();
    }
    PressKey(dialog.cxGridDBTableView, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
  });
  // The one row left is "Alpha" from the start of the case, so neither refused save reached the
  // table.
  EXPECT_TRUE(standards().isEmpty());
  auto count = connection->prepare(QStringLiteral("select count(*) from GRID_LAYOUT"));
  count->open();
  count->next();
  EXPECT_EQ(count->value(0).toInt(), 1) << "nothing was written";
}

TEST_F(GridLayoutsTest, OnlyASupervisorMayChangeOrDeleteGlobalLayoutsOrSaveOne) {
  store("Global", {}, false, 50);
  store("Meins", "TESTER", false, 60);
  for (const bool supervisor : {false, true}) {
    SCOPED_TRACE(supervisor ? "supervisor" : "operator");
    // Set before runDialog, which builds a new dialog in each round, so the rights hold from its
    // creation on.
    BaseConfig.Supervisor = supervisor;
    runDialog(view, {}, -1, [&](TfmGrid_Layout& dialog) {
      EXPECT_EQ(dialog.rbGlobal->isEnabled(), supervisor);
      dialog.cxGridDBTableView->setCurrentItem(rowNamed(dialog, "Global"));
      EXPECT_EQ(dialog.sbChange->isEnabled(), supervisor);
      EXPECT_EQ(dialog.sbDelete->isEnabled(), supervisor);
      dialog.cxGridDBTableView->setCurrentItem(rowNamed(dialog, "Meins"));
      // The operator's own layout can be changed and deleted in both rounds; the restriction
      // concerns global ones only.
      EXPECT_TRUE(dialog.sbChange->isEnabled());
      EXPECT_TRUE(dialog.sbDelete->isEnabled());
      dialog.cxGridDBTableView->setCurrentItem(groupNamed(dialog, "Globale Layouts"));
      EXPECT_FALSE(dialog.sbChange->isEnabled()) << "a group line is no layout";
    });
  }
}

TEST_F(GridLayoutsTest, DeletingALayoutThatFailsSaysSo) {
  const int gone = store("Weg", "TESTER", false, 50);
  store("Bleibt", "TESTER", false, 60);
  runDialog(view, {}, -1, [&](TfmGrid_Layout& dialog) {
    dialog.cxGridDBTableView->setCurrentItem(rowNamed(dialog, "Bleibt"));
    dialog.sbDelete->click();
    // A deletion that succeeds runs without a question and without a message.
    EXPECT_TRUE(dialogs->texts.isEmpty());
    EXPECT_EQ(rowNamed(dialog, "Bleibt"), nullptr);

    // Another seat deleted it while the list showed it.
    database.execute(QStringLiteral("delete from GRID_LAYOUT where ID = %1").arg(gone));
    dialog.cxGridDBTableView->setCurrentItem(rowNamed(dialog, "Weg"));
    // The row no longer exists, and the failed deletion is reported with the same code as a row
    // changed elsewhere.
    dialog.sbDelete->click();
    ASSERT_EQ(dialogs->texts.size(), 1);
    EXPECT_TRUE(dialogs->texts[0].startsWith("Das Layout konnte nicht gelöscht werden"));
    EXPECT_TRUE(dialogs->texts[0].contains("bcRecordChanged"));
    EXPECT_EQ(rowNamed(dialog, "Weg"), nullptr) << "the list shows what is stored";
  });
}

TEST_F(GridLayoutsTest, SearchListOpensWithTheStoredStandardAndManagesItsLayouts) {
  // Must come before the form is built, because the form looks for its standard layout while it is
  // being constructed.
  qdl::installStoredGridLayouts();
  grid::ViewState placed;
  // This view has the path and columns of the form's grid, so the row stored from it is the one
  // the form finds when it opens.
  placed.SetPathProvider([] { return QStringLiteral("TfmLayoutSearch.dxDBGrid"); });
  for (const char* name : {"A", "B", "C"})
    placed.AddColumn(QStringLiteral("dxDBGrid") + name, name, name);
  placed.Columns()[1]->Visible = false;
  const int id = store("Ohne B", "TESTER", true, 40, &placed);

  TfmLayoutSearch form;
  ASSERT_EQ(form.dxDBGrid->State().ViewPath(), "TfmLayoutSearch.dxDBGrid");
  EXPECT_EQ(form.ActiveLayoutID, id);
  EXPECT_FALSE(form.dxDBGrid->State().ColumnByName("dxDBGridB")->Visible);
  EXPECT_EQ(form.dxDBGrid->State().ColumnByName("dxDBGridA")->Width, 40);
  EXPECT_TRUE(form.acManageGridLayout->isEnabled());
  // The design layout stays what the list was built with.
  EXPECT_FALSE(form.DesignLayout.isEmpty());
  // The form now hides B, but its design lines do not, so they were taken before the stored
  // standard was applied.
  EXPECT_TRUE(form.DesignLayout.filter("dxDBGridB.Visible=False").isEmpty());
}

}  // namespace test_grid_layouts

#include "test_grid_layouts.moc"
