// The escort overview and fee note on a real database: each filter run on Firebird, values and
// footer, the status set by hand over many rows (a window still holding a position then meets
// its changed row), the xlsx export read back; the fee note's rows, its PDF read back through
// pdftotext and the status step after a print.

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "care/CareService.h"
#include "care/EscortFeeNote.h"
#include "care/fBegleitdienstUebersicht.h"
#include "care/rDruckHonorarnote_Begleitdienst.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"
#include "tests/care/CareFormSupport.h"
#include "tests/care/CareTestDatabase.h"
#include "tests/care/EscortTestSupport.h"
#include "tests/support/FileReading.h"
#include "tests/support/PdfTextFit.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_escort_overview {

using escorttest::Position;
using testing::ElementsAre;

// Fixed time that SetUp gives the program's clock. The fee note tests depend on it: the dialog
// must propose 1 to 31 March 2025, and a confirmed print must store 2025-03-20 as
// ABRECHNUNG_DATUM. A change here means changing those values and the position dates as well.
const QDateTime kNow(QDate(2025, 3, 20), QTime(9, 0));

// Base for both the overview tests and, through EscortFeeNote, the fee note tests. GoogleTest
// builds a new object for each test, so the database, the recorded messages and the two addresses
// never carry over, and each test can start again with escort number 1.
class EscortOverview : public testing::Test {
 protected:
  // Everything installed here is global to the program, so it must be in place before a test
  // creates a window. The German format settings are what make an amount read "31,50" in the PDF.
  void SetUp() override {
    caretest::careApplication();
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return kNow; });
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
    // The two addresses swap roles between escorts, once as the escorting person and once as the
    // driver, so a filter that looked at the driver would return the wrong rows.
    rossi = escorttest::addAddress(db, "ROSSI", "Rossi", "Luca", "Bozen");
    verdi = escorttest::addAddress(db, "VERDI", "Verdi", "Anna", "Meran");
  }
  // Pending deletes run first, while the message service and the clock are still there for windows
  // that are being destroyed. After that the globals are reset so that nothing points into a
  // finished test.
  void TearDown() override {
    caretest::processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
    // The export test installs a chooser that refers to a local variable of its own body, so it
    // must not outlive that test.
    grid::setExportFileChooser({});
  }
  // Position IDs by number, date order.
  QStringList positionIds(const QString& condition = QStringLiteral("1 = 1")) {
    return db.rows(QStringLiteral("select p.ID from BEGLEITDIENST_POSITION p where %1 order by "
                                  "p.DATUM, p.ID")
                       .arg(condition));
  }
  // Reads the grid's row store and not the view, so values come back unformatted: a duration is
  // "90" here, while the grid shows it as hours and minutes. The result has one entry per row, in
  // store order.
  static QStringList column(const TfmBegleitdienstUebersicht& form, const char* field) {
    const grid::RowStore& store = form.dxDBGrid->MemoryModel()->Store();
    const int index = store.FieldIndex(QString::fromLatin1(field));
    QStringList values;
    for (int row = 0; row < store.RowCount(); ++row) values << store.Value(row, index).toString();
    return values;
  }

  caretest::CareDatabase db;
  // Takes the place of real message boxes: it records each text and replies with its answer field,
  // so no test waits for a click. An empty texts list is how the tests show that nothing was
  // reported.
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
  int rossi = 0;
  int verdi = 0;
};

TEST_F(EscortOverview, OverviewAndFeeNoteHaveTheirComponents) {
  auto* overview = new TfmBegleitdienstUebersicht;
  // Widgets are found by object name, so renaming one in the window fails here even if the program
  // still compiles.
  for (const char* name : {"MainMenu", "paFilters", "edVKey", "edAdresse", "cbStatus",
                           "edDatum_von", "edDatum_bis", "sbStartFilter", "dxDBGrid", "sbAbort"})
    EXPECT_NE(overview->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  const QList<QAction*> actions = overview->mAktionen->actions();
  for (QAction* action : {overview->Overview->acGridLayout, overview->Overview->acPrint,
                          overview->Overview->acExport, overview->Overview->AcFilter_Abspeichern,
                          overview->Overview->AcFilter_auswaehlen, overview->Overview->AcOeffnen})
    EXPECT_TRUE(actions.contains(action)) << action->objectName().toStdString();
  // The whole list is compared, so a further action or another order in this menu fails, whereas
  // the check above only asks that its actions are present.
  EXPECT_EQ(overview->mBearbeiten->actions(),
            QList<QAction*>({overview->acStatusErfasst, overview->acStatusHonorarnote,
                             overview->acStatusBezahlt}));
  // (with the accelerator the window gives every menu entry)
  EXPECT_EQ(overview->acStatusHonorarnote->text().remove(u'&'),
            "Status auf \"Honorarnote ausgestellt\" setzen");
  delete overview;
  TrptDruckHonorarnote_Begleitdienst feeNote;
  for (const char* name : {"edDatum_von", "edDatum_bis", "edAdresse_Id", "cbStatus", "laFirma"})
    EXPECT_NE(feeNote.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(EscortOverview, EveryFilterRunsOnFirebirdAndValuesAndFooterShow) {
  // The three positions cover STATUS 0, 2 and 1, two people and three dates, so each filter below
  // has something to leave out. The fourth value of a position is its status and the fifth its
  // info text.
  escorttest::saveEscort(
      1, rossi, verdi, QDate(2025, 1, 1), 2025, 1,
      {{QDate(2025, 3, 17), 90, 20, 0, "Schule"}, {QDate(2025, 4, 2), 60, 18, 2}});
  escorttest::saveEscort(2, verdi, rossi, QDate(2025, 1, 1), 2025, 2,
                         {{QDate(2025, 3, 18), 45, 18, 1}});
  auto* form = new TfmBegleitdienstUebersicht;
  // With no filter set the grid lists one row per position and not per escort, so ROSSI appears
  // twice for a single escort.
  form->sbStartFilterClick();
  EXPECT_THAT(column(*form, "Adresse"), testing::UnorderedElementsAre("ROSSI", "ROSSI", "VERDI"));

  // One filter at a time: set fills a single field, and people names the expected address of each
  // matching row, so a person with two matches is listed twice.
  struct Filter {
    const char* name;
    std::function<void(TfmBegleitdienstUebersicht&)> set;
    QStringList people;
  };
  // Both date limits include their own day: from 18 March keeps VERDI of that day and ROSSI of 2
  // April, and until 17 March keeps the position of the 17th. Status entry 0 means no filter and
  // entry n means STATUS n - 1, so entry 3 finds the position with STATUS 2. The address text
  // ignores case, as "ros" finds ROSSI.
  const Filter filters[] = {
      {"Nummer", [](auto& f) { f.edVKey->setText("2"); }, {"VERDI"}},
      {"Adresse", [](auto& f) { f.edAdresse->setText("ros"); }, {"ROSSI", "ROSSI"}},
      {"Status", [](auto& f) { f.cbStatus->setCurrentIndex(3); }, {"ROSSI"}},
      {"von", [](auto& f) { f.edDatum_von->SetDateValue(QDate(2025, 3, 18)); }, {"VERDI", "ROSSI"}},
      {"bis", [](auto& f) { f.edDatum_bis->SetDateValue(QDate(2025, 3, 17)); }, {"ROSSI"}},
  };
  for (const Filter& filter : filters) {
    SCOPED_TRACE(filter.name);
    {
      // Keeps the status box from signalling its change while the other fields still hold the
      // previous filter. The block ends with the inner braces, so the filter set next signals as
      // usual.
      const QSignalBlocker quiet(form->cbStatus);
      form->edVKey->clear();
      form->edAdresse->clear();
      form->cbStatus->setCurrentIndex(0);
      form->edDatum_von->clear();
      form->edDatum_bis->clear();
    }
    filter.set(*form);
    form->sbStartFilterClick();
    EXPECT_THAT(column(*form, "Adresse"), testing::UnorderedElementsAreArray(filter.people));
  }

  {
    // Entry 1 stands for STATUS 0, which only ROSSI's position of 17 March has, so every column
    // checked below holds exactly one value.
    const QSignalBlocker quiet(form->cbStatus);
    form->cbStatus->setCurrentIndex(1);
    form->edVKey->clear();
    form->edAdresse->clear();
    form->edDatum_von->clear();
    form->edDatum_bis->clear();
  }
  form->sbStartFilterClick();
  // The value is minutes / 60 times the hourly price: 90 / 60 * 20 = 30.
  EXPECT_EQ(column(*form, "Wert"), QStringList({"30"}));
  // Minutes, shown as "hh:mm".
  EXPECT_EQ(column(*form, "Dauer"), QStringList({"90"}));
  const auto& columns = form->dxDBGrid->State().Columns();
  // Finds the view's column number by field name, as the model index needs a position. The search
  // has no end check and relies on the grid having a Dauer column.
  int dauer = 0;
  while (columns[size_t(dauer)]->FieldName != QLatin1String("Dauer")) ++dauer;
  EXPECT_EQ(form->dxDBGrid->MemoryModel()->index(0, dauer).data().toString(),
            MinutesToTimeText(90, false));
  EXPECT_EQ(column(*form, "Status"), QStringList({"erfasst"}));
  EXPECT_EQ(column(*form, "Jahr"), QStringList({"2025"}));
  EXPECT_EQ(column(*form, "Monat"), QStringList({"3"}));
  grid::Column* value = form->dxDBGrid->State().ColumnByField("Wert");
  EXPECT_EQ(value->SummaryKind, grid::SummaryKind::skSum);
  // The footer must sum only the filtered rows. With all three positions it would be 30 + 18 +
  // 13.5 = 61.5.
  EXPECT_DOUBLE_EQ(form->dxDBGrid->MemoryModel()->TotalSummary(value).toDouble(), 30.0);
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
  delete form;
}

TEST_F(EscortOverview, APositionWithoutADateShowsYearAndMonthZero) {
  // An invalid QDate stands for a position without a date; the count below makes sure it really
  // reached the table as NULL before the window is tested.
  escorttest::saveEscort(1, rossi, verdi, QDate(2025, 1, 1), 2025, 1, {{QDate(), 30, 10}});
  ASSERT_EQ(db.value("select count(*) from BEGLEITDIENST_POSITION where DATUM is null").toInt(), 1);
  auto* form = new TfmBegleitdienstUebersicht;
  form->sbStartFilterClick();
  // Year and month are calculated columns that fall back to 0, while the date column itself stays
  // empty.
  EXPECT_EQ(column(*form, "Jahr"), QStringList({"0"}));
  EXPECT_EQ(column(*form, "Monat"), QStringList({"0"}));
  EXPECT_EQ(column(*form, "Datum"), QStringList({""}));
  delete form;
}

TEST_F(EscortOverview, StatusByHandMarksTheSelectedRowsAndAStaleWindowMeetsItsChangedRow) {
  std::vector<Position> positions;
  // The dates repeat every 28 rows, so 71 or 72 positions share a day and a date can't tell them
  // apart. The status change has to go by the row itself.
  for (int i = 0; i < 2000; ++i) positions.push_back({QDate(2025, 3, 1).addDays(i % 28), 30, 10});
  const int id = escorttest::saveEscort(1, rossi, verdi, QDate(2025, 1, 1), 2025, 1, positions);
  // Control row of another person: it is outside the ROSSI filter and must still have STATUS 0 at
  // the end.
  escorttest::saveEscort(2, verdi, rossi, QDate(2025, 1, 1), 2025, 2,
                         {{QDate(2025, 3, 2), 30, 10}});
  // A window that read the record before.
  auto stale = qdl::createRecord<TBegleitdienst>();
  // Loaded before the status change, so this record keeps the positions in their old state until
  // it tries to save at the end of the test.
  ASSERT_TRUE(stale->FindByID(id));

  auto* form = new TfmBegleitdienstUebersicht;
  form->edAdresse->setText("ROSSI");
  form->sbStartFilterClick();
  ASSERT_EQ(form->dxDBGrid->MemoryModel()->rowCount(), 2000);
  // Nothing chosen: nothing changes.
  form->dxDBGrid->ActiveView()->clearSelection();
  form->acStatusBezahlt->trigger();
  EXPECT_EQ(db.value("select count(*) from BEGLEITDIENST_POSITION where STATUS = 2").toInt(), 0);

  form->dxDBGrid->ActiveView()->selectAll();
  form->acStatusBezahlt->trigger();
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
  // Besides the status, each row must have its RVS at 1 and the user's name set. A bulk update
  // that wrote STATUS alone would miss here, and other windows could not be expected to notice the
  // change.
  EXPECT_EQ(
      db.value(QStringLiteral("select count(*) from BEGLEITDIENST_POSITION where STATUS = 2 "
                              "and RVS = 1 and UPDATEUSER = 'TESTER' and BEGLEITDIENST_ID = %1")
                   .arg(id))
          .toInt(),
      2000);
  EXPECT_EQ(db.value("select count(*) from BEGLEITDIENST_POSITION where STATUS = 0").toInt(), 1);
  // The test does not press the filter button again, so the action itself has to reload the grid
  // after writing.
  EXPECT_EQ(column(*form, "Status").count("bezahlt"), 2000) << "filtered again";
  delete form;

  TBegleitdienst_Position& row = *stale->Positionen;
  // Edits one position of the old copy: the row is made current, changed and posted, which leaves
  // the change in memory until WriteData.
  row.GotoRow(0);
  row.INFO = QStringLiteral("alt");
  row.PostRow();
  // Clears the mark on the escort itself, so only the position carries a change. WriteData must
  // still look at the positions and find the conflict there.
  stale->SetModified(false);
  EXPECT_EQ(stale->WriteData(), TBaseResult::bcRecordChanged);
  // The old copy still holds STATUS 0 for its row. Had the refused save written it, two rows would
  // have that status and the payment mark would be lost.
  EXPECT_EQ(db.value("select count(*) from BEGLEITDIENST_POSITION where STATUS = 0").toInt(), 1);
}

TEST_F(EscortOverview, ExportWritesTheRowsToAnXlsxFile) {
  escorttest::saveEscort(1, rossi, verdi, QDate(2025, 1, 1), 2025, 1,
                         {{QDate(2025, 3, 17), 90, 20, 0, "Schule"}});
  QTemporaryDir dir;
  const QString file = dir.filePath("uebersicht.xlsx");
  // Answers the file question with a path in the temporary directory instead of opening a dialog.
  // The path is captured by reference, so it has to live until the export below is done.
  grid::setExportFileChooser([&](QWidget*) { return file; });
  auto* form = new TfmBegleitdienstUebersicht;
  form->sbStartFilterClick();
  EXPECT_TRUE(form->Overview->ExportView());
  // An xlsx file is a zip archive, and its shared text cells are kept in this member. Reading it
  // shows that heading and values were written, though not in which cell they stand.
  const QString strings = testsupport::ReadZipMember(file, "xl/sharedStrings.xml");
  for (const char* text : {"Adresskürzel", "ROSSI", "Rossi", "erfasst"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
  delete form;
}

// ---- fee note ---------------------------------------------------------------------------------

class EscortFeeNote : public EscortOverview {
 protected:
  // Creates the dialog and runs InitForm, which has to come before the tests read its proposed
  // period and status. The fixture owns the dialog, so the returned pointer must not be deleted by
  // the test.
  TrptDruckHonorarnote_Begleitdienst* dialog() {
    auto* form = new TrptDruckHonorarnote_Begleitdienst;
    form->InitForm();
    dialogs_.emplace_back(form);
    return form;
  }
  // The PDF's text; every text of the report must read back whole, inside the margins.
  static QString pdfText(report::Report& report, const QString& file) {
    // The same laid out document goes to the PDF and to the check for cut texts, so both speak
    // about identical pages.
    const report::Document document = report::layoutReport(report);
    report::PdfDevice(file).Render(document);
    EXPECT_THAT(testsupport::cutTexts(document, file, 10), testing::IsEmpty());
    QProcess tool;
    // The tool must be on the search path. "-layout" keeps texts of one line side by side and "-"
    // sends the result to standard output.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // If the tool can't be started or gives nothing in 60 seconds, the text is empty and the
    // caller's searches fail, so a missing tool is not taken for a pass.
    tool.waitForFinished(60000);
    return QString::fromUtf8(tool.readAllStandardOutput());
  }
  // As a member of the derived fixture this list is destroyed before the base's database, so the
  // dialogs go while their data source still exists.
  std::vector<std::unique_ptr<TrptDruckHonorarnote_Begleitdienst>> dialogs_;
};

TEST_F(EscortFeeNote, OneLinePerPersonWithTimeAndAmount) {
  // Stands in for the address lookup. The fields are filled in the order name, first name, place,
  // bank, IBAN and Swift, and false means the address was not found.
  auto person = [](int id, qdl::EscortFeeNotePerson& found) {
    if (id == 3) return false;  // an address that is gone
    found = {QStringLiteral("N%1").arg(id),
             QStringLiteral("V"),
             QStringLiteral("Ort"),
             QStringLiteral("Bank"),
             QStringLiteral("IBAN%1").arg(id),
             QStringLiteral("SW")};
    return true;
  };
  // Each entry is person, minutes and hourly price. Person 1 comes twice with person 2 in between,
  // so grouping must not depend on neighbouring entries. Person 3 has no address and gets no line,
  // which leaves two rows from five entries.
  const report::RowSet rows = qdl::escortFeeNoteRows(
      {{1, 60, 18}, {2, 0, 50}, {1, 45, 18}, {3, 90, 20}, {2, 90, 20}}, person);
  ASSERT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(rows.Value(0, "Mitarbeiter").toString(), "N1 V (Ort)");
  EXPECT_EQ(rows.Value(0, "Bankdaten").toString(), "Bank IBAN: IBAN1 Swift: SW");
  EXPECT_EQ(rows.Value(0, "Dauer").toString(), MinutesToTimeText(105, false));
  // 60 / 60 * 18 = 18 plus 45 / 60 * 18 = 13.5 gives 31.5.
  EXPECT_DOUBLE_EQ(rows.Value(0, "Betrag").toDouble(), 31.5);
  // Stays 1 although two positions went into this line, so it is not a count of positions.
  EXPECT_EQ(rows.Value(0, "Anzahl").toInt(), 1);
  EXPECT_EQ(rows.Value(0, "DauerInt").toInt(), 105);
  // A first position of no time gives 0, the next one adds its value.
  EXPECT_DOUBLE_EQ(rows.Value(1, "Betrag").toDouble(), 30.0);
}

TEST_F(EscortFeeNote, PrintsPersonBankDataTimeAndAmountAndMarksAfterAConfirmedPrint) {
  // Only the first two positions belong on the note. The third lies after the proposed period, and
  // the last is inside it but already has STATUS 2.
  escorttest::saveEscort(1, rossi, verdi, QDate(2025, 1, 1), 2025, 1,
                         {{QDate(2025, 3, 3), 60, 18},
                          {QDate(2025, 3, 4), 45, 18},
                          {QDate(2025, 4, 1), 60, 18},
                          {QDate(2025, 3, 5), 60, 18, 2}});
  auto* form = dialog();
  EXPECT_EQ(form->ReportKey, "Honorarnote Begleitdienste");
  // The proposed period is the whole month of the fixed clock, and status entry 1 selects
  // positions with STATUS 0.
  EXPECT_EQ(form->edDatum_von->GetDateValue(), QDate(2025, 3, 1));
  EXPECT_EQ(form->edDatum_bis->GetDateValue(), QDate(2025, 3, 31));
  EXPECT_EQ(form->cbStatus->currentIndex(), 1);
  bool again = false;
  QString overrideFile;
  report::Report* report = form->BuildReport(again, overrideFile);
  ASSERT_NE(report, nullptr) << form->ErrorText.toStdString();
  QTemporaryDir dir;
  const QString text = pdfText(*report, dir.filePath("honorar.pdf"));
  // The two positions give 60 + 45 = 105 minutes, printed as 01:45, and 31,50 at 18 an hour. If
  // the position with STATUS 2 were included, the note would read 02:45 and 49,50.
  for (const QString& expected :
       {QStringLiteral("Rossi Luca (Bozen)"), QStringLiteral("Bank Rossi IBAN:"),
        QStringLiteral("IT60X0542811101000000123456"), QStringLiteral("01:45"),
        QStringLiteral("31,50"), QStringLiteral("Begleitperson (Wohnort)"),
        QStringLiteral("Honorarnote für Begleitdienst"),
        QStringLiteral("Seite 1")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

  // Answering no must leave the positions open, so the same note can be printed again.
  messages->answer = qdl::mrNo;
  form->AfterPrint();
  EXPECT_THAT(messages->texts, ElementsAre("Wurde die Honorarnote richtig gedruckt?"));
  EXPECT_EQ(db.value("select count(*) from BEGLEITDIENST_POSITION where STATUS = 1").toInt(), 0);

  messages->answer = qdl::mrYes;
  // The second call works on the print already built; no new BuildReport is needed after the
  // refusal.
  form->AfterPrint();
  // Only the two printed positions move to STATUS 1 and get the clock's date. The one with STATUS
  // 2 and the one from April keep both status and empty date.
  EXPECT_THAT(db.rows("select DATUM, STATUS, ABRECHNUNG_DATUM from BEGLEITDIENST_POSITION "
                      "order by DATUM"),
              ElementsAre("2025-03-03|1|2025-03-20", "2025-03-04|1|2025-03-20", "2025-03-05|2|null",
                          "2025-04-01|0|null"));
}

TEST_F(EscortFeeNote, OtherStatusesAskNothingAndAFailingSaveChangesNothing) {
  escorttest::saveEscort(1, rossi, verdi, QDate(2025, 1, 1), 2025, 1,
                         {{QDate(2025, 3, 3), 60, 18}});
  escorttest::saveEscort(2, verdi, rossi, QDate(2025, 1, 1), 2025, 2,
                         {{QDate(2025, 3, 3), 60, 18}});
  auto* form = dialog();
  bool again = false;
  QString overrideFile;
  // Neither entry leads to a question after printing; only entry 1, used further down, starts the
  // status step. BuildReport must return a report in both cases.
  for (int entry : {0, 3}) {
    form->cbStatus->setCurrentIndex(entry);
    ASSERT_NE(form->BuildReport(again, overrideFile), nullptr);
    form->AfterPrint();
  }
  EXPECT_TRUE(messages->texts.isEmpty());

  db.execute("create exception E_FEE_REFUSED 'refused by the fixture'");
  // Refuses updates for the position of escort 2 only. Escort 1 could be saved, so the test can
  // tell whether a failure in one escort also takes back the other.
  db.execute(
      "create trigger T_FEE_REFUSE for BEGLEITDIENST_POSITION before update as begin "
      "if (new.DATUM = '2025-03-03' and new.BEGLEITDIENST_ID = (select ID from BEGLEITDIENST "
      "where VKEY = 2)) then exception E_FEE_REFUSED; end");
  form->cbStatus->setCurrentIndex(1);
  ASSERT_NE(form->BuildReport(again, overrideFile), nullptr);
  // One line per person: both escorts have an open position on 3 March. Without two rows here the
  // failing save would not be reached as intended.
  ASSERT_EQ(form->PrintTable.RowCount(), 2);
  messages->answer = qdl::mrYes;
  form->AfterPrint();
  // First comes the question about the print, then the error, which has to name the escort that
  // could not be saved.
  ASSERT_EQ(messages->texts.size(), 2);
  EXPECT_THAT(messages->texts[1].toStdString(), testing::HasSubstr("Begleitdienst Nr. 2"));
  // No position keeps a new status, so all escorts of one print are marked together or not at all.
  EXPECT_EQ(db.value("select count(*) from BEGLEITDIENST_POSITION where STATUS <> 0").toInt(), 0);

  // With both ends of the period empty, the message speaks of the end date.
  form->edDatum_von->clear();
  form->edDatum_bis->clear();
  QString error;
  form->CheckParameters(error);
  EXPECT_EQ(error, "\"BIS\" des Zeitraums darf nicht leer sein");
}

}  // namespace test_escort_overview
