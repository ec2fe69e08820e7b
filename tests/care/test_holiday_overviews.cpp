// The holiday overviews on a real database: each filter run on Firebird (the status as stored,
// the period bounding the start only, the carers' frequency within the filtered turns), the
// mail merge's clause over more rows than one IN list takes, the SMS numbers and the xlsx
// export read back.

#include "addresses/AddressesService.h"
#include "care/CareService.h"
#include "care/fFerienturnus_BetreuerUebersicht.h"
#include "care/fFerienturnus_TeilnehmerUebersicht.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uFormClasses.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"
#include "tests/care/CareFormSupport.h"
#include "tests/care/HolidayTestSupport.h"
#include "tests/support/FileReading.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_holiday_overviews {

using holidaytest::newTurn;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Runs the participant and carer overview windows against a database that each test fills itself.
// A typical test creates addresses, stores turns through save(), builds a window, sets its filter
// fields and calls sbStartFilterClick(); column() then reads the result from the grid's memory
// store. The grid has to be filled before row IDs, mail merge, SMS or export are used, since those
// work on the listed rows. SetUp() registers the forms and fixes the business year before a window
// is built, because the preset start date comes from that year.
class HolidayOverviews : public testing::Test {
 protected:
  void SetUp() override {
    caretest::careApplication();
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
    BaseConfig.CurrentYear = 2025;
  }
  // Pending deletes run while the recording message service is still installed. The year, the
  // service and the export chooser outlive the fixture, so each is reset here and cannot reach the
  // next test.
  void TearDown() override {
    BaseConfig.CurrentYear = 0;
    caretest::processDeletes();
    qdl::setMessageDialogService(nullptr);
    grid::setExportFileChooser({});
  }
  // Writes the turn together with its people and returns the new ID. A failed write is only
  // recorded as a test failure: the function returns a value, so it cannot use an ASSERT, and the
  // test runs on.
  int save(const QString& vkey, QDate from, QDate to,
           const std::vector<holidaytest::Participant>& people,
           const std::vector<holidaytest::Carer>& carers = {}) {
    auto turn = newTurn(vkey, from, to, people, carers);
    EXPECT_EQ(turn->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return turn->ID;
  }
  // Returns one field of all rows as text, in the store's order. Callers sort the list or compare
  // it unordered, so no test depends on the order in which the server delivers rows.
  static QStringList column(const qdl::HolidayOverview& form, const char* field) {
    const grid::RowStore& store = form.dxDBGrid->MemoryModel()->Store();
    const int index = store.FieldIndex(QString::fromLatin1(field));
    QStringList values;
    for (int row = 0; row < store.RowCount(); ++row) values << store.Value(row, index).toString();
    return values;
  }

  holidaytest::HolidayDatabase db;
  // Shared with the message service, which records dialogs here. Tests check at the end that the
  // list is empty, so an error dialog during a query fails them.
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
};

TEST_F(HolidayOverviews, ParticipantFiltersRunOnTheServer) {
  const int anna = db.addAddress("ANNA", "Rossi", "", "Anna");
  const int luca = db.addAddress("LUCA", "Verdi", "", "Luca");
  db.addMember(anna);
  // The second value of a participant is the status: 0 and 5 both read "angemeldet", 1 reads
  // "definitv".
  save("Winter", QDate(2025, 12, 28), QDate(2026, 1, 5), {{anna, 0}, {luca, 5}});
  save("Sommer", QDate(2025, 7, 1), QDate(), {{luca, 1}});
  save("Alt", QDate(2024, 7, 1), QDate(2024, 7, 8), {{anna, 0}});
  auto form = std::make_unique<TfmFerienturnus_TeilnehmerUebersicht>();
  // Without a preset the list starts with the business year.
  EXPECT_EQ(form->edDatum_von->GetDateValue(), QDate(2025, 1, 1));
  // Four participant rows are stored, but "Alt" starts on 2024-07-01, before the preset
  // 2025-01-01, so three remain.
  form->sbStartFilterClick();
  EXPECT_THAT(column(*form, "Status"),
              UnorderedElementsAre("angemeldet", "angemeldet", "definitv"));
  // Only Anna was made a member, and only her winter row is listed, hence a single "1".
  EXPECT_THAT(column(*form, "Mitglied"), UnorderedElementsAre("1", "0", "0"));
  // A turn without end date leaves its cell empty.
  EXPECT_THAT(column(*form, "Datum_bis"), UnorderedElementsAre("2026-01-05", "2026-01-05", ""));

  // One filter setting with the rows it must leave. The found rows are sorted before the
  // comparison, so the expected ones have to be written in ascending order.
  struct Filter {
    const char* name;
    std::function<void(TfmFerienturnus_TeilnehmerUebersicht&)> set;
    QStringList rows;  // Turnus|Adresse
  };
  const Filter filters[] = {
      {"Turnus", [](auto& f) { f.edVKey->setText("win"); }, {"Winter|ANNA", "Winter|LUCA"}},
      {"Adresse", [](auto& f) { f.edAdresse->setText("lu"); }, {"Sommer|LUCA", "Winter|LUCA"}},
      // STATUS 5 reads "angemeldet" but the filter selects the stored 0.
      {"angemeldet", [](auto& f) { f.cbStatus->setCurrentIndex(1); }, {"Winter|ANNA"}},
      {"definitv", [](auto& f) { f.cbStatus->setCurrentIndex(2); }, {"Sommer|LUCA"}},
      // The period bounds the start: the turn from December is in December only.
      {"Dezember",
       [](auto& f) {
         // "Winter" starts on 28 December and is found, although it ends on 5 January, outside the
         // period.
         f.edDatum_von->SetDateValue(QDate(2025, 12, 1));
         f.edDatum_bis->SetDateValue(QDate(2025, 12, 31));
       },
       {"Winter|ANNA", "Winter|LUCA"}},
      {"Januar",
       [](auto& f) {
         // "Winter" still runs until 5 January, but its start lies before the period, so nothing
         // is listed.
         f.edDatum_von->SetDateValue(QDate(2026, 1, 1));
         f.edDatum_bis->SetDateValue(QDate(2026, 1, 31));
       },
       {}},
      {"vor dem Geschäftsjahr",
       [](auto& f) {
         // Clearing the preset start lifts the lower bound, which brings back "Alt" from 2024.
         f.edDatum_von->clear();
         f.edAdresse->setText("an");
       },
       {"Alt|ANNA", "Winter|ANNA"}},
  };
  for (const Filter& filter : filters) {
    SCOPED_TRACE(filter.name);
    // A new window for each case keeps one filter's values out of the next and restores the preset
    // start date.
    auto window = std::make_unique<TfmFerienturnus_TeilnehmerUebersicht>();
    filter.set(*window);
    window->sbStartFilterClick();
    QStringList rows;
    const QStringList turns = column(*window, "Turnus");
    const QStringList addresses = column(*window, "Adresse");
    // Both columns come from the same store, so equal indexes belong to the same row.
    for (qsizetype i = 0; i < turns.size(); ++i) rows << turns[i] + u'|' + addresses[i];
    rows.sort();
    EXPECT_EQ(rows, filter.rows);
  }
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
}

TEST_F(HolidayOverviews, CarersAreCountedWithinTheFilteredTurns) {
  const int anna = db.addAddress("ANNA", "Rossi", "", "Anna");
  const int luca = db.addAddress("LUCA", "Verdi", "", "Luca");
  // Anna: twice in Meer, once in Berg; Luca: once in Meer, once in Berg.
  save("Meer", QDate(2025, 6, 1), QDate(2025, 6, 8), {}, {{anna, 50}, {anna, 50}, {luca, 40}});
  save("Berg", QDate(2025, 8, 1), QDate(2025, 8, 8), {}, {{anna, 50}, {luca, 40}});
  // The entry is the index in cbJahr. Entry 0 does not limit the frequency, 1 keeps addresses with
  // exactly one row, 2 also keeps Anna's three rows, and 3 drops Luca with his two.
  struct Case {
    const char* turn;
    int entry;
    QStringList addresses;
  };
  // The same entry gives different results once a turn is filtered. Over both turns Anna counts 3
  // and Luca 2, so entry 1 finds nobody; within "Meer" they count 2 and 1, so it finds Luca;
  // within "Berg" each counts 1.
  const Case cases[] = {
      {"", 0, {"ANNA", "ANNA", "ANNA", "LUCA", "LUCA"}},
      {"", 1, {}},
      {"", 2, {"ANNA", "ANNA", "ANNA", "LUCA", "LUCA"}},
      {"", 3, {"ANNA", "ANNA", "ANNA"}},
      {"Meer", 1, {"LUCA"}},
      {"Meer", 2, {"ANNA", "ANNA"}},
      {"Berg", 1, {"ANNA", "LUCA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.turn) + " " + std::to_string(c.entry));
    auto form = std::make_unique<TfmFerienturnus_BetreuerUebersicht>();
    form->edVKey->setText(QString::fromLatin1(c.turn));
    {
      // Keeps the index change from triggering anything in the window, so the explicit click below
      // does the filtering. The inner block ends the blocking before that click.
      const QSignalBlocker quiet(form->cbJahr);
      form->cbJahr->setCurrentIndex(c.entry);
    }
    form->sbStartFilterClick();
    QStringList addresses = column(*form, "Adresse");
    addresses.sort();
    EXPECT_EQ(addresses, c.addresses);
  }
  auto form = std::make_unique<TfmFerienturnus_BetreuerUebersicht>();
  form->sbStartFilterClick();
  // Five copies of "2025", one for each carer row.
  EXPECT_EQ(column(*form, "Jahr"), QStringList(5, QStringLiteral("2025")));
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
}

TEST_F(HolidayOverviews, TheMailMergeClauseTakesMoreRowsThanOneInList) {
  const int anna = db.addAddress("ANNA", "Rossi", "", "Anna");
  // The same address 2000 times: the rows differ by their own IDs, which is what the clause has to
  // select by.
  std::vector<holidaytest::Participant> people(2000, holidaytest::Participant{anna});
  const int turn = save("Gross", QDate(2025, 6, 1), QDate(2025, 6, 8), people);
  auto form = std::make_unique<TfmFerienturnus_TeilnehmerUebersicht>();
  form->sbStartFilterClick();
  const QStringList ids = form->AllRowIDs();
  ASSERT_EQ(ids.size(), 2000);
  // The clause is appended directly to the table name, so it has to bring its own "where".
  const QString clause = form->MailMergeClause(ids);
  EXPECT_EQ(db.value("select count(*) from Ferienturnus_teilnehmer " + clause).toInt(), 2000);
  EXPECT_EQ(db.value(QStringLiteral("select count(*) from Ferienturnus_teilnehmer where "
                                    "FERIENTURNUS_ID = %1")
                         .arg(turn))
                .toInt(),
            2000);
  // Without rows the clause names none.
  auto empty = std::make_unique<TfmFerienturnus_BetreuerUebersicht>();
  empty->sbStartFilterClick();
  // An empty ID list must still yield a clause the server accepts, as the statement is really run.
  EXPECT_EQ(db.value("select count(*) from Ferienturnus_betreuer " +
                     empty->MailMergeClause(empty->AllRowIDs()))
                .toInt(),
            0);
}

TEST_F(HolidayOverviews, SmsTakesTheMobileNumbersOfTheListedRows) {
  const int anna = db.addAddress("ANNA", "Rossi", "", "Anna");
  const int luca = db.addAddress("LUCA", "Verdi", "", "Luca");
  // Luca gets no number, so his listed row must add nothing to the recipients.
  db.execute(QStringLiteral("update ADRESSE set TELEFON2 = '3331234567' where ID = %1").arg(anna));
  save("Meer", QDate(2025, 6, 1), QDate(2025, 6, 8), {{anna}, {luca}});
  QStringList numbers;
  const auto previous = qdl::HolidayOverview::RunSmsWindow;
  // RunSmsWindow is static and this replacement refers to a local variable, so the previous
  // function is put back right after the action.
  qdl::HolidayOverview::RunSmsWindow = [&](TfmSendSMS& window) { numbers = window.Numbers(); };
  auto form = std::make_unique<TfmFerienturnus_TeilnehmerUebersicht>();
  form->sbStartFilterClick();
  form->acSMSSenden->trigger();
  qdl::HolidayOverview::RunSmsWindow = previous;
  ASSERT_EQ(numbers.size(), 1);
  EXPECT_THAT(numbers.front().toStdString(), testing::HasSubstr("3331234567"));
}

TEST_F(HolidayOverviews, ExportWritesTheRowsToAnXlsxFile) {
  const int anna = db.addAddress("ANNA", "Rossi", "", "Anna");
  save("Meer", QDate(2025, 6, 1), QDate(2025, 6, 8), {{anna, 1}}, {{anna, 55}});
  QTemporaryDir dir;
  const QString file = dir.filePath("teilnehmer.xlsx");
  // Answers the question for a target file without a dialog.
  grid::setExportFileChooser([&](QWidget*) { return file; });
  auto form = std::make_unique<TfmFerienturnus_TeilnehmerUebersicht>();
  form->sbStartFilterClick();
  EXPECT_TRUE(form->Overview->ExportView());
  // An xlsx file is a zip archive, and its cell texts are looked up in the shared strings part.
  // Status 1 must arrive there as the text "definitv", not as a number.
  const QString strings = testsupport::ReadZipMember(file, "xl/sharedStrings.xml");
  for (const char* text : {"Adresse - Teilnehmer", "ANNA", "Rossi", "definitv", "Meer"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
}

TEST_F(HolidayOverviews, WindowsHaveTheirComponentsAndMenus) {
  for (auto* form : std::initializer_list<qdl::HolidayOverview*>{
           new TfmFerienturnus_TeilnehmerUebersicht, new TfmFerienturnus_BetreuerUebersicht}) {
    // Takes ownership at the start of the round, so each window is deleted before the next one is
    // checked.
    const std::unique_ptr<qdl::HolidayOverview> owned(form);
    for (const char* name : {"paFilters", "edVKey", "edAdresse", "edDatum_von", "edDatum_bis",
                             "sbStartFilter", "dxDBGrid", "sbAbort"})
      EXPECT_NE(form->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    QStringList actions;
    for (const QAction* action : form->mAktionen->actions())
      if (!action->isSeparator()) actions << action->objectName();
    // Compares the order of the menu as well as its content; separators were skipped above.
    EXPECT_EQ(actions, QStringList({"acGridLayout", "acPrint", "acExport", "AcFilter_Abspeichern",
                                    "AcFilter_auswaehlen", "AcSeriendokument",
                                    "AcSeriendruckSelected", "AcOeffnen", "acSMSSenden"}));
  }
}

}  // namespace test_holiday_overviews
