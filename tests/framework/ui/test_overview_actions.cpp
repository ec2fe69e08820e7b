// What every overview window shares, on a small overview: the printout's orientation and page
// header, the Excel export, the grid layout kept across openings, the standard preset at opening
// and a chosen one, the groups opened and closed, and the window that frees itself on close.

#include "base/uFormatSettings.h"
#include "base/uProgress.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/data/uVorbelegung.h"
#include "framework/ui/FrameworkTableForms.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/PresetPanels.h"
#include "framework/ui/fBaseChecks.h"
#include "framework/ui/fProgress.h"
#include "framework/ui/fVorbelegungSearch.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"
#include "platform/report/ReportPreview.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/FileReading.h"
#include "tests/support/PostedClick.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace test_overview_actions {

// Objects given to deleteLater wait for an event loop to delete them, and a test runs none of its
// own. This delivers just those deletions, for every receiver.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// An overview of places with a filter edit; its grid keeps rows in memory.
class TfmTestUebersicht : public TfmBaseChecks {
 public:
  // Builds the panel, the grid, its columns and rows first, then the shared actions that refer to
  // them, and calls FormCreate last.
  TfmTestUebersicht() {
    setObjectName(QStringLiteral("fmTestUebersicht"));
    // This class name and the panel's object name together form the container
    // 'TfmTestUebersicht.paFilters' under which addPreset stores its presets. Renaming either one
    // leaves the presets unfound.
    setProperty("FormClassName", QStringLiteral("TfmTestUebersicht"));
    setWindowTitle(QStringLiteral("Übersicht Orte"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    paFilters = new QWidget(content);
    paFilters->setObjectName(QStringLiteral("paFilters"));
    new QVBoxLayout(paFilters);
    edOrt = new TEnhEdit(paFilters);
    // A preset names its component by this object name, so it must match the 'edOrt' that
    // addPreset writes.
    edOrt->setObjectName(QStringLiteral("edOrt"));
    paFilters->layout()->addWidget(edOrt);
    layout->addWidget(paFilters);
    dxDBGrid = new grid::View(QStringLiteral("dxDBGrid"), content);
    layout->addWidget(dxDBGrid);
    SetMasterContent(content);
    name = dxDBGrid->State().AddColumn(QStringLiteral("dxDBGridNAME"), QStringLiteral("NAME"),
                                       QStringLiteral("Name"));
    ort = dxDBGrid->State().AddColumn(QStringLiteral("dxDBGridORT"), QStringLiteral("ORT"),
                                      QStringLiteral("Ort"));
    // Together 600 pixels wide, well below the 1000 at which a printout turns landscape.
    name->Width = 300;
    ort->Width = 300;
    dxDBGrid->State().NotifyChanged();
    grid::MemoryModel* model = dxDBGrid->UseMemoryMode();
    // The fields come before the rows, whose values follow the same order: name, then place.
    model->SetFields({QStringLiteral("NAME"), QStringLiteral("ORT")});
    for (const auto& [person, place] : {std::pair{"Huber", "Bozen"}, std::pair{"Gruber", "Meran"},
                                        std::pair{"Pichler", "Bozen"}})
      model->AppendRow({QString::fromUtf8(person), QString::fromUtf8(place)});
    model->Rebuild();
    Overview = std::make_unique<qdl::OverviewActions>(*this, *dxDBGrid, paFilters);
    // Counts how often a chosen preset asks for the filter to run; no filter is run here.
    Overview->OnPresetChosen = [this] { ++filterRuns; };
    mAktionen = new QMenu(this);
    Overview->AddViewActions(mAktionen);
    mAktionen->addSeparator();
    Overview->AddPresetActions(mAktionen);
    // Called by hand at the end of the constructor, since it uses Overview. Within a constructor
    // the call reaches this class's own version, not one of a derived class.
    FormCreate();
  }
  // FormDestroy runs here, while Overview and the grid still exist; the members go only after the
  // destructor's body.
  ~TfmTestUebersicht() override { FormDestroy(); }

  void FormCreate() override {
    TfmBaseChecks::FormCreate();
    // Keeps the answer of Created(): true when a standard preset was applied at opening, false
    // when there was none.
    presetApplied = Overview->Created();
  }
  void FormDestroy() override {
    // The reverse of FormCreate: the overview's part ends before the base's.
    Overview->Destroying();
    TfmBaseChecks::FormDestroy();
  }

  QWidget* paFilters;
  TEnhEdit* edOrt;
  grid::View* dxDBGrid;
  grid::Column* name;
  grid::Column* ort;
  QMenu* mAktionen;
  std::unique_ptr<qdl::OverviewActions> Overview;
  bool presetApplied = false;
  int filterRuns = 0;
};

// Gathers the texts of a page in the order they are drawn, so a test can check the order as well
// as the content.
QStringList PageTexts(const report::Page& page) {
  QStringList texts;
  for (const report::DrawCommand& command : page.Commands)
    if (command.Type == report::DrawCommand::Kind::Text) texts << command.Text();
  return texts;
}

class OverviewActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    BaseConfig = TBaseConfig{};  // no database: an overview without presets
    qdl::setFormatSettings(qdl::germanFormatSettings());
    // The list belongs to the fixture, so windows opened one after the other in a test share their
    // layouts, and the next test starts with none. The lambda holds this fixture's address and
    // must be taken out again in TearDown.
    grid::setLayoutSettingsList([this] { return &layouts; });
  }
  void TearDown() override {
    // First, so that windows still waiting for deletion run their FormDestroy while the layout
    // list is in place.
    ProcessDeletes();
    grid::setLayoutSettingsList({});
    grid::setPreviewRunner({});
    grid::setExportFileChooser({});
    BaseConfig.Connection = nullptr;  // a preset case's connection goes with it
  }

  QStringList layouts;
};

// A printout of many rows in the program's progress window and preview: "Abbrechen" clicked as a
// person clicks, the click reaching the program at its next turn of events (the next repaint, or
// only the window's closing after the last row), opens no preview; nobody clicking, it opens.
TEST_F(OverviewActionsTest, AbbrechenWhileThePrintoutIsBuiltOpensNoPreview) {
  struct Moment {
    const char* name;
    bool (*reached)(int position, int max);  // when to click; null: never
  };
  // The guard max > 1 keeps a progress that has hardly begun from counting: with max 0, position 0
  // would already be both halfway and the end. With max 500, "halfway" clicks from 250 on and the
  // last case at 500.
  const Moment moments[] = {
      {"whole", nullptr},
      {"as the window opens", [](int, int) { return true; }},
      {"halfway", [](int position, int max) { return max > 1 && position >= max / 2; }},
      {"after the last row", [](int position, int max) { return max > 1 && position == max; }},
  };
  qdl::installProgressWindows();
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.name);
    auto window = std::make_unique<TfmTestUebersicht>();
    grid::MemoryModel* model = window->dxDBGrid->MemoryModel();
    // Continues from the three rows the window starts with, up to the row count the grid's
    // printing names for its progress.
    for (int i = model->rowCount(); i < grid::kPrintProgressRows; ++i)
      model->AppendRow({QStringLiteral("Name %1").arg(i), QStringLiteral("Lana")});
    model->Rebuild();
    bool clicked = false;
    int previews = 0;
    QTimer watch;
    // With interval 0 the timer fires whenever events are handled, also while the printout is
    // being built, so the lambda can watch the progress from within trigger().
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (auto* preview = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget())) {
        ++previews;
        // The preview is modal, so trigger() would not return until it closes. This check comes
        // first because it must also work in the pass without a click.
        preview->reject();
        return;
      }
      QDialog* progress = qdl::progressWindow();
      if (!progress || clicked || !moment.reached) return;
      auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("btCancel"));
      // A button not yet shown or enabled is left for the next tick, so the click is not spent on
      // one that cannot take it.
      if (cancel && cancel->isVisible() && cancel->isEnabled() &&
          moment.reached(qdl::progressPosition(), qdl::progressMax())) {
        testsupport::postClick(cancel);
        // Set as soon as the click is posted, not when it arrives, so that later ticks do not
        // click again.
        clicked = true;
      }
    });
    watch.start();
    window->Overview->acPrint->trigger();
    watch.stop();
    // Proves that the moment really came; otherwise a case could pass without having clicked at
    // all.
    EXPECT_EQ(clicked, moment.reached != nullptr);
    EXPECT_EQ(previews, clicked ? 0 : 1);
    EXPECT_EQ(qdl::progressWindow(), nullptr);
    // The cancelled state must not outlive its printout, or the next pass would begin cancelled.
    EXPECT_FALSE(qdl::progressCancelled());
  }
  qdl::uninstallProgressWindows();
}

TEST_F(OverviewActionsTest, PrintoutTurnsLandscapeAbove1000PixelsWithCaptionAndPageNumber) {
  struct Case {
    int nameWidth;
    bool landscape;
  };
  // With the place column's 300, a name width of 700 makes exactly 1000 and stays portrait; 701
  // makes 1001 and turns landscape.
  for (const Case& c : {Case{700, false}, Case{701, true}}) {
    auto window = std::make_unique<TfmTestUebersicht>();
    window->name->Width = c.nameWidth;
    window->dxDBGrid->State().NotifyChanged();
    report::Document printed;
    // Takes the place of the preview window and copies the document, so that trigger() returns
    // without a dialog.
    grid::setPreviewRunner([&](report::Document& document, QWidget*) { printed = document; });
    window->Overview->acPrint->trigger();
    // An assertion, because front() on an empty list of pages is undefined.
    ASSERT_FALSE(printed.Pages.empty()) << c.nameWidth;
    const QSizeF size = printed.Pages.front().SizeMm;
    EXPECT_EQ(size.width() > size.height(), c.landscape) << c.nameWidth;
    const QStringList texts = PageTexts(printed.Pages.front());
    // The page header comes last: the caption and the page number, no print date.
    EXPECT_EQ(texts, (QStringList{"Name", "Ort", "Huber", "Bozen", "Gruber", "Meran", "Pichler",
                                  "Bozen", "Übersicht Orte", "1"}));
  }
}

TEST_F(OverviewActionsTest, ExportWritesTheShownRowsIntoAnExcelFile) {
  QTemporaryDir folder;
  grid::setExportFileChooser([&](QWidget*) { return folder.filePath("orte.xls"); });
  TfmTestUebersicht window;
  // Only Gruber lives in Meran, so Huber and Pichler must be missing from the file.
  window.dxDBGrid->MemoryModel()->SetColumnFilter(
      window.ort, {grid::FilterCondition{grid::FilterOperator::foEqual, QStringLiteral("Meran")}});
  window.Overview->acExport->trigger();
  // The chosen name ends in .xls, the written file in .xlsx. That format is a zip archive which
  // keeps its cell texts in sharedStrings.xml.
  const QString sheet =
      testsupport::ReadZipMember(folder.filePath("orte.xlsx"), "xl/sharedStrings.xml");
  EXPECT_TRUE(sheet.contains("Gruber")) << sheet.toStdString();
  EXPECT_FALSE(sheet.contains("Huber")) << "rows the filter hides stay out";

  // An empty name means the choice was cancelled; the export then reports false.
  grid::setExportFileChooser([](QWidget*) { return QString(); });
  EXPECT_FALSE(window.Overview->ExportView()) << "no file chosen";
}

TEST_F(OverviewActionsTest, LayoutComesBackAtTheNextOpeningAndTheClosedWindowIsFreed) {
  // On the heap, because the window deletes itself after closing; on the stack it would be
  // destroyed twice.
  auto* window = new TfmTestUebersicht;
  EXPECT_TRUE(window->SaveBounds) << "the overview keeps its size";
  window->ort->Visible = false;
  window->name->Width = 420;
  window->dxDBGrid->State().SetGroupItems({window->ort});
  // The column fields are written directly, so the grid has to be told of the change.
  window->dxDBGrid->State().NotifyChanged();
  // A QPointer turns null when its object is destroyed, which shows the deletion without touching
  // freed memory.
  QPointer<TfmTestUebersicht> guard(window);
  window->show();
  window->close();
  ProcessDeletes();
  EXPECT_TRUE(guard.isNull()) << "closing frees the window";
  EXPECT_FALSE(layouts.isEmpty());

  // Opened only after the first window is gone and its layout stands in the list; it starts from
  // the same constructor, so each difference comes from there.
  TfmTestUebersicht next;
  EXPECT_FALSE(next.ort->Visible);
  EXPECT_EQ(next.name->Width, 420);
  ASSERT_EQ(next.dxDBGrid->State().GroupItems().size(), 1u);
  EXPECT_EQ(next.dxDBGrid->State().GroupItems().front(), next.ort);
}

TEST_F(OverviewActionsTest, AllesOeffnenAndSchliessenTurnEveryGroup) {
  TfmTestUebersicht window;
  window.dxDBGrid->State().SetGroupItems({window.ort});
  auto* tree = window.dxDBGrid->ActiveView();
  const grid::MemoryModel* model = window.dxDBGrid->MemoryModel();
  // Grouped rows stand below their group, so the top level holds only the groups, here Bozen and
  // Meran.
  auto expandedGroups = [&] {
    int count = 0;
    for (int row = 0; row < model->rowCount(); ++row)
      if (static_cast<QTreeView*>(tree)->isExpanded(model->index(row, 0))) ++count;
    return count;
  };
  // Closing first brings a known state of 0, so the 2 afterwards is surely the work of AcOeffnen.
  window.Overview->AcSchliessen->trigger();
  EXPECT_EQ(expandedGroups(), 0);
  window.Overview->AcOeffnen->trigger();
  EXPECT_EQ(expandedGroups(), 2);
}

// Presets on a real database with the framework's preset tables.
class OverviewPresetsTest : public OverviewActionsTest {
 protected:
  void SetUp() override {
    // The base comes first because it resets BaseConfig; the settings made below would otherwise
    // be lost.
    OverviewActionsTest::SetUp();
    TSchemaRegistry registry;
    RegisterFrameworkSchema(registry);
    database.execute(QStringLiteral("CREATE GENERATOR G_COMMON_ID"));
    // Generated numbers start above 1000, clear of the IDs 1, 2, 100 and 200 that addPreset writes
    // itself.
    database.execute(QStringLiteral("SET GENERATOR G_COMMON_ID TO 1000"));
    for (const char* table : {"VORBELEGUNG", "VORBELEGUNG_KOMPONENTE"}) {
      const qdl::SchemaTable* schema = registry.FindTable(QString::fromLatin1(table));
      ASSERT_NE(schema, nullptr) << table;
      // The script may hold several statements, and each is executed on its own.
      for (const QString& sql : qdl::splitSqlScript(schema->FinalScript)) database.execute(sql);
    }
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
    // Must equal the operator 'TESTER' in addPreset.
    BaseConfig.OperatorName = QStringLiteral("TESTER");
    qdl::registerBaseForms();
    qdl::registerFrameworkTableForms();
  }
  // Writes a preset as one head row and one row for the value of edOrt. The second takes id * 100
  // as its own ID, so preset 2 gets component 200.
  void addPreset(int id, const char* name, int standard, const char* place) {
    database.execute(QStringLiteral("INSERT INTO VORBELEGUNG (ID, RVS, VKEY, OPERATOR, STANDARD, "
                                    "CONTAINER) VALUES (%1, 1, '%2', 'TESTER', %3, "
                                    "'TfmTestUebersicht.paFilters')")
                         .arg(id)
                         .arg(QString::fromUtf8(name))
                         .arg(standard));
    database.execute(QStringLiteral("INSERT INTO VORBELEGUNG_KOMPONENTE (ID, RVS, "
                                    "KOMPONENTENNAME, KOMPONENTENWERT, VORBELEGUNG_ID) VALUES "
                                    "(%1, 1, 'edOrt', '%2', %3)")
                         .arg(id * 100)
                         .arg(QString::fromUtf8(place))
                         .arg(id));
  }

  // Declared before the connection: members are destroyed in reverse order, so the connection
  // closes before its database goes.
  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
};

TEST_F(OverviewPresetsTest, StandardPresetFillsThePanelAtOpeningAndAChosenOneFilters) {
  {
    // In a block of its own, so that this window is gone before the presets are written.
    TfmTestUebersicht window;
    EXPECT_FALSE(window.presetApplied) << "no preset yet";
    EXPECT_EQ(window.edOrt->text(), "");
  }
  addPreset(1, "Bozen", 1, "Bozen");
  addPreset(2, "Meran", 0, "Meran");
  // The standard preset is applied while the window is constructed, so the rows must already be
  // there.
  TfmTestUebersicht window;
  EXPECT_TRUE(window.presetApplied);
  EXPECT_EQ(window.edOrt->text(), "Bozen");

  // The trigger below opens the preset list and returns only when it is closed, so its operation
  // is queued beforehand and runs inside it.
  QTimer::singleShot(0, [&] {
    auto* list =
        dynamic_cast<TfmVorbelegungSearch*>(window.Overview->Presets()->Vorbelegung().fmSearchForm());
    // Within a lambda a failed ASSERT leaves only the lambda, not the test.
    ASSERT_NE(list, nullptr);
    const grid::QueryModel* model = list->dxDBGrid->QueryModel();
    // Looked up by field name, so the order of the list's columns does not matter.
    const int vkey = model->Store().FieldIndex(QStringLiteral("VKEY"));
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->Store().Value(row, vkey).toString() == "Meran") {
        const QModelIndex index = model->index(row, 0);
        // Both the current row and the selection are set, as a click would do; ClearAndSelect
        // drops the row selected before.
        list->dxDBGrid->ActiveView()->setCurrentIndex(index);
        list->dxDBGrid->ActiveView()->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      }
    list->acOKExecute();
  });
  window.Overview->AcFilter_auswaehlen->trigger();
  EXPECT_EQ(window.edOrt->text(), "Meran");
  // Exactly one: the chosen preset starts the filter, while the standard preset at opening only
  // filled the panel.
  EXPECT_EQ(window.filterRuns, 1);
}

}  // namespace test_overview_actions
