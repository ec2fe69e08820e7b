// The escort windows on a real database: the list with its outer joins, filters, orders and the
// supervisors' renumbering; the edit window with its checks, numbering and positions; two seats
// on the loopback server saving new records of one year at once.

#include "base/uCommon.h"
#include "base/uNumberFormat.h"
#include "care/CareService.h"
#include "care/fBegleitdienstEdit.h"
#include "care/fBegleitdienstSearch.h"
#include "care/fInstitutionEdit.h"
#include "care/fInstitutionSearch.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uFormClasses.h"
#include "platform/grid/GridView.h"
#include "tests/care/CareFormSupport.h"
#include "tests/care/CareTestDatabase.h"
#include "tests/care/EscortTestSupport.h"
#include "tests/support/FormComponents.h"
#include "tests/support/RecordConfig.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace test_escort_forms {

using caretest::listValues;
using caretest::processDeletes;
using caretest::typeText;
using testing::ElementsAre;

// Works the escort list and edit windows through their fields, buttons and actions, then checks
// the window texts, the recorded messages and the stored rows. This fixture runs on its own
// CareDatabase with one escort person, BP, and one driver, FA; its helpers open a window on a
// record, type into it, and save or close it. The derived EscortSeats replaces SetUp and TearDown
// and works on several connections to a loopback server, where a second thread commits one seat's
// transaction while the other seat's statement waits. A window may be gone after a save, so its
// pointer is used again only when save returned false.
class EscortWindows : public testing::Test {
 protected:
  void SetUp() override {
    caretest::careApplication();
    // The recorder takes the place of the message dialogs: tests read what would have been shown
    // from texts and choose the reply through answer.
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
    person = escorttest::addAddress(db, "BP", "Rossi", "Luca", "Bozen");
    driver = escorttest::addAddress(db, "FA", "Verdi", "Anna", "Meran");
  }
  void TearDown() override {
    // Outstanding deletions run first, while the recorder is still installed, in case a closing
    // window has something to report.
    processDeletes();
    qdl::setMessageDialogService(nullptr);
  }

  // The cast gives null when the record has no edit window or one of another class, so callers
  // assert on the result before using it.
  TfmBegleitdienstEdit* open(TBegleitdienst& record, TEditMode mode) {
    record.ShowEditForm(mode, false);
    return dynamic_cast<TfmBegleitdienstEdit*>(record.fmEditForm());
  }
  // Fills the master fields of a new record as the operator does.
  static void fill(TfmBegleitdienstEdit& form, const QString& start, const QString& number = {}) {
    typeText(form, form.edAdresse_Id, QStringLiteral("BP"));
    typeText(form, form.edAdresse_Id_Fahrer, QStringLiteral("FA"));
    typeText(form, form.edDatum_Von, start);
    // Without a number the field is not touched at all, which leaves the numbering to the window.
    // A typed number takes the other path and is kept.
    if (!number.isEmpty()) typeText(form, form.edNummer, number);
  }
  static void addPosition(TfmBegleitdienstEdit& form, const QString& date, const QString& duration,
                          const QString& price) {
    // A row index of 0 or more means that a position is current. New is then clicked first, so
    // that the typed values don't overwrite that position; with no current position the fields are
    // filled straight away.
    if (form.Begleitdienst->Positionen->RowIndex() >= 0) form.sbPosition_New->click();
    typeText(form, form.edPosition_Datum, date);
    typeText(form, form.edPosition_Dauer, duration);
    typeText(form, form.edPosition_Preis, price);
    form.btPosition_Save->click();
  }
  // Saves; true when the window closed.
  static bool save(TfmBegleitdienstEdit* form) {
    // The guard turns null when the window is destroyed. Since closing only schedules the
    // deletion, processDeletes has to run before the guard is read. After a result of true the
    // caller's pointer is dangling.
    const QPointer<TfmBegleitdienstEdit> guard(form);
    form->sbSaveClick();
    processDeletes();
    return guard.isNull();
  }
  // The form must be null or still alive, because a guard made here cannot notice a window
  // destroyed earlier. The answer is No while closing, so that a question about unsaved input does
  // not lead to a save, and goes back to OK for whatever the test does next.
  void closeIfOpen(TfmBegleitdienstEdit* form) {
    const QPointer<TfmBegleitdienstEdit> guard(form);
    messages->answer = qdl::mrNo;
    if (guard) guard->close();
    processDeletes();
    messages->answer = qdl::mrOk;
  }
  TfmBegleitdienstSearch* list(TBegleitdienst& record) {
    record.ShowForm(0);
    return dynamic_cast<TfmBegleitdienstSearch*>(record.fmSearchForm());
  }

  caretest::CareDatabase db;
  // Shared ownership lets the test go on reading the texts after the recorder has been handed to
  // the message service.
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
  int person = 0;
  int driver = 0;
};

TEST_F(EscortWindows, WindowsHaveTheirComponents) {
  // Maps each window class to the object names its components must carry. Other code finds
  // controls by these names, as ControlMessages does further down, so a renamed control shows up
  // here.
  const std::map<QString, QStringList> components{
      {"TfmInstitutionSearch", {"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVKey"}},
      {"TfmInstitutionEdit", {"paButton", "sbSave", "sbAbort", "edvKey", "laBez"}},
      {"TfmBegleitdienstSearch",
       {"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVKey", "edAdresse_Id",
        "edAdresse_id_Fahrer", "edLinie", "edDatum_von_von", "edDatum_von_bis",
        "edInstitution_id"}},
      {"TfmBegleitdienstEdit",
       {"paButton",
        "sbSave",
        "sbAbort",
        "edvKey",
        "edLinie",
        "edAdresse_Id",
        "laAdresse_id",
        "edAdresse_Id_Fahrer",
        "laAdresse_Id_Fahrer",
        "edDatum_Von",
        "edDatum_Bis",
        "edJahr",
        "edNummer",
        "meInfoAdresse",
        "edInstitution_Id",
        "cbArt_Anstellung",
        "paPosition",
        "dxPosition",
        "edPosition_Datum",
        "edPosition_Dauer",
        "edPosition_Preis",
        "cbPosition_Status",
        "mePosition_Info"}},
  };
  testsupport::expectFormsCarry(components);
  // This window is created by its class name with no record behind it, so the test owns it and
  // deletes it itself.
  auto* search = dynamic_cast<TfmBegleitdienstSearch*>(
      qdl::FormRegistry::Instance().Create("TfmBegleitdienstSearch"));
  ASSERT_NE(search, nullptr);
  for (QAction* action :
       {search->acFuellenJahrNummer, search->acFilterSpeichern, search->acFilterLaden})
    EXPECT_TRUE(search->mAktionen->actions().contains(action)) << action->text().toStdString();
  delete search;
}

TEST_F(EscortWindows, ANewRecordTakesTheYearOfItsStartAndTheNextNumbers) {
  // The seeds tell the two counters apart. The running number goes on from the highest of all
  // years, 7, and becomes 8; the number goes on within 2025 only, from 4 to 5. If the year were
  // ignored, the 9 of 2024 would lead to 10.
  escorttest::saveEscort(7, person, driver, QDate(2025, 1, 2), 2025, 4);
  escorttest::saveEscort(3, person, driver, QDate(2024, 1, 2), 2024, 9);
  auto record = qdl::createRecord<TBegleitdienst>();
  TfmBegleitdienstEdit* form = open(*record, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  // The running number stays 0 and cannot be typed; the real one is drawn when the record is
  // saved.
  EXPECT_EQ(form->edvKey->text(), "0");
  EXPECT_TRUE(form->edvKey->isReadOnly());
  EXPECT_TRUE(form->meInfoAdresse->isReadOnly());
  fill(*form, QStringLiteral("15.03.2025"));
  // The year was not typed: it follows from the start date. The names and the info text likewise
  // come from the two address keys.
  EXPECT_EQ(form->edJahr->text(), "2025");
  EXPECT_EQ(form->laAdresse_id->text(), "Rossi Luca");
  EXPECT_EQ(form->laAdresse_Id_Fahrer->text(), "Verdi Anna");
  EXPECT_EQ(form->meInfoAdresse->toPlainText(), "Info Rossi");

  // The price is an hourly rate: 1:30 is 90 minutes, and 1.5 hours at 20 give the 30.00 expected
  // in the amount column.
  addPosition(*form, QStringLiteral("17.03.2025"), QStringLiteral("1:30"), QStringLiteral("20"));
  ASSERT_EQ(form->Begleitdienst->Positionen->GetRowCount(), 1);
  const QTreeWidgetItem* node = form->dxPosition->topLevelItem(0);
  EXPECT_EQ(node->text(1), "17.03.2025");
  EXPECT_EQ(node->text(2), MinutesToTimeText(90, false));
  EXPECT_EQ(node->text(4), qdl::formatFloat("0,.00", 30.0));
  EXPECT_EQ(node->text(5), "erfasst");
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(db.rows("select VKEY, JAHR, NUMMER, ADRESSE_ID, ADRESSE_ID_FAHRER, DATUM_VON from "
                      "BEGLEITDIENST where VKEY = 8"),
              ElementsAre(QStringLiteral("8|2025|5|%1|%2|2025-03-15").arg(person).arg(driver)));
  // The table keeps minutes and rate, 90 and 20. The amount of 30 is shown in the window but is
  // not among the values checked here.
  EXPECT_THAT(db.rows("select DATUM, DAUER, PREIS, STATUS from BEGLEITDIENST_POSITION"),
              ElementsAre("2025-03-17|90|20|0"));
}

TEST_F(EscortWindows, ATypedNumberStaysAndATypedDuplicateIsRefused) {
  escorttest::saveEscort(1, person, driver, QDate(2025, 1, 2), 2025, 4);
  auto record = qdl::createRecord<TBegleitdienst>();
  TfmBegleitdienstEdit* form = open(*record, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  // 12 is not the next number after 4, so the stored row shows whether the typed value was kept or
  // replaced by 5.
  fill(*form, QStringLiteral("15.03.2025"), QStringLiteral("12"));
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  // Only the number was typed; the running number is still drawn, 2 after 1.
  EXPECT_THAT(db.rows("select VKEY, JAHR, NUMMER from BEGLEITDIENST order by VKEY"),
              ElementsAre("1|2025|4", "2|2025|12"));

  // A second record object stands for a fresh entry, so nothing of the first save carries over
  // except what is in the table.
  auto again = qdl::createRecord<TBegleitdienst>();
  form = open(*again, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  fill(*form, QStringLiteral("20.03.2025"), QStringLiteral("12"));
  // The save was refused, so the window still exists and the form pointer may be read in the lines
  // below.
  EXPECT_FALSE(save(form)) << "a refused save keeps the window with what was typed";
  EXPECT_FALSE(messages->texts.isEmpty());
  EXPECT_EQ(form->edNummer->text(), "12");
  EXPECT_EQ(db.value("select count(*) from BEGLEITDIENST").toInt(), 2);
  closeIfOpen(form);
}

TEST_F(EscortWindows, EscortPersonDriverYearAndPositionsAreChecked) {
  auto record = qdl::createRecord<TBegleitdienst>();
  TfmBegleitdienstEdit* form = open(*record, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  struct Check {
    TEnhEdit* edit;
    const char* text;
    const char* message;
  };
  // An empty key and a year of 0 both count as missing, while an institution key that is filled
  // but unknown gets a different message.
  const Check checks[] = {
      {form->edAdresse_Id, "", "Begleitperson darf nicht leer sein."},
      {form->edAdresse_Id_Fahrer, "", "Fahrer darf nicht leer sein."},
      {form->edJahr, "0", "Jahr darf nicht leer sein."},
      {form->edInstitution_Id, "Nirgends", "Der eingegebene Schlüssel existiert nicht!"},
  };
  for (const Check& check : checks) {
    SCOPED_TRACE(check.message);
    // No save is clicked in this loop: the message must appear from typing alone, filed under the
    // object name of the field.
    typeText(*form, check.edit, QString::fromUtf8(check.text));
    EXPECT_EQ(form->ControlMessages[check.edit->objectName()], QString::fromUtf8(check.message));
  }
  // A duration of 0:00 counts as none, and the date was never typed. One click must report both
  // fields, not just the first, and add no position.
  typeText(*form, form->edPosition_Dauer, QStringLiteral("0:00"));
  form->btPosition_Save->click();
  EXPECT_EQ(form->ControlMessages[QStringLiteral("edPosition_Datum")],
            "Datum der Position muss angegeben sein");
  EXPECT_EQ(form->ControlMessages[QStringLiteral("edPosition_Dauer")],
            "Dauer der Position muss angegeben sein");
  EXPECT_EQ(form->Begleitdienst->Positionen->GetRowCount(), 0);
  // The master fields still hold the faulty values from the loop, so the save is refused and the
  // table stays empty.
  EXPECT_FALSE(save(form));
  EXPECT_EQ(db.value("select count(*) from BEGLEITDIENST").toInt(), 0);
  closeIfOpen(form);
}

TEST_F(EscortWindows, AKindOfEmploymentTheListLacksIsNoChangeAndStays) {
  // The last value of the position, 7, is its status, as the query at the end of the test reads it
  // back. Like the 5 set below, it is a value the window's selection list doesn't offer.
  const int id = escorttest::saveEscort(1, person, driver, QDate(2025, 3, 1), 2025, 1,
                                        {{QDate(2025, 3, 2), 30, 10, 7}});
  db.execute(QStringLiteral("update BEGLEITDIENST set ART_ANSTELLUNG = 5 where ID = %1").arg(id));
  auto record = qdl::createRecord<TBegleitdienst>();
  ASSERT_TRUE(record->FindByID(id));
  TfmBegleitdienstEdit* form = open(*record, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  // Loading a value that the combo box cannot show must not count as an edit, or the window would
  // see changes nobody made.
  EXPECT_FALSE(form->IsMasterModified());
  // A real change to another field makes the save write the record. Only then does it mean
  // something that 5 and 7 are still there afterwards.
  typeText(*form, form->edLinie, QStringLiteral("Neue Linie"));
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(db.rows("select LINIE, ART_ANSTELLUNG from BEGLEITDIENST"),
              ElementsAre("Neue Linie|5"));
  EXPECT_THAT(db.rows("select STATUS from BEGLEITDIENST_POSITION"), ElementsAre("7"));
}

TEST_F(EscortWindows, ListShowsRecordsLackingAPersonAndRunsEveryFilterAndOrder) {
  const int werk = escorttest::addInstitution(db, "Werkstatt");
  // The three records cover the joins: the first has both people and gets an institution, the
  // second has no driver and the third no escort person. An id of 0 stands for the missing person.
  const int one = escorttest::saveEscort(1, person, driver, QDate(2025, 3, 1), 2025, 1);
  escorttest::saveEscort(2, person, 0, QDate(2025, 5, 1), 2025, 2);  // no driver
  escorttest::saveEscort(3, 0, driver, QDate(2024, 5, 1), 2024, 1);  // no escort person
  db.execute(QStringLiteral("update BEGLEITDIENST set INSTITUTION_ID = %1, ART_ANSTELLUNG = 1 "
                            "where ID = %2")
                 .arg(werk)
                 .arg(one));
  auto record = qdl::createRecord<TBegleitdienst>();
  TfmBegleitdienstSearch* form = list(*record);
  ASSERT_NE(form, nullptr);
  // An inner join on either person would drop record 2 or 3. They must appear, with empty text
  // where the joined row is missing.
  EXPECT_EQ(listValues(*form, "VKEY"), QStringList({"1", "2", "3"}));
  EXPECT_EQ(listValues(*form, "ADRESSE_FAHRER"), QStringList({"FA", "", "FA"}));
  EXPECT_EQ(listValues(*form, "INSTITUTION"), QStringList({"Werkstatt", "", ""}));
  grid::Column* kind = form->dxDBGrid->State().ColumnByField("ART_ANSTELLUNG");
  ASSERT_NE(kind, nullptr);
  ASSERT_TRUE(kind->Presenter);
  // A known code is shown as its name, while a code outside the list falls back to its number, so
  // 7 reads "7".
  EXPECT_EQ(kind->Presenter(1, Qt::DisplayRole).toString(), "Projektmitarbeiter");
  EXPECT_EQ(kind->Presenter(7, Qt::DisplayRole).toString(), "7");

  struct Filter {
    TEnhEdit* edit;
    const char* text;
    QStringList keys;
  };
  // The small letters also check that case is ignored, and "werk" that the beginning of
  // "Werkstatt" is enough. With 01.04.2025 as lower bound only the start of 1 May 2025 remains; as
  // upper bound it leaves 1 March 2025 and 1 May 2024.
  const Filter filters[] = {
      {form->edVKey, "2", {"2"}},
      {form->edAdresse_Id, "bp", {"1", "2"}},
      {form->edAdresse_id_Fahrer, "fa", {"1", "3"}},
      {form->edLinie, "linie 3", {"3"}},
      {form->edDatum_von_von, "01.04.2025", {"2"}},
      {form->edDatum_von_bis, "01.04.2025", {"1", "3"}},
      {form->edInstitution_id, "werk", {"1"}},
  };
  for (const Filter& filter : filters) {
    SCOPED_TRACE(filter.text);
    filter.edit->setText(QString::fromUtf8(filter.text));
    form->sbStartFilterClick();
    EXPECT_EQ(listValues(*form, "VKEY"), filter.keys);
    // Each filter has to act alone, so its field is emptied before the next one is set.
    filter.edit->clear();
  }
  // Runs the query once more with all fields empty. The orders below reuse CurrentWhere and expect
  // all three records.
  form->sbStartFilterClick();
  for (const char* field : {"ADRESSE_FAHRER", "ADRESSE", "NAME1", "VORNAME", "JAHR"}) {
    SCOPED_TRACE(field);
    grid::Column* column = form->dxDBGrid->State().ColumnByField(QString::fromLatin1(field));
    ASSERT_NE(column, nullptr);
    for (bool descending : {false, true}) {
      form->RunQuery(form->CurrentWhere, form->GetColumnOrder(*column, descending));
      // Only the count is compared, not the sequence: the point is that ordering by a joined
      // column runs in both directions and loses no record with a missing person.
      EXPECT_EQ(listValues(*form, "VKEY").size(), 3);
    }
  }
  form->close();
}

TEST_F(EscortWindows, OnlySupervisorsRenumberAndTheListFollows) {
  // Year and number are 0 here, so this record has still to be numbered.
  escorttest::saveEscort(1, person, driver, QDate(2025, 3, 1), 0, 0);
  auto record = qdl::createRecord<TBegleitdienst>();
  TfmBegleitdienstSearch* form = list(*record);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->acFuellenJahrNummer->isVisible());
  // The first window is closed and deleted before the flag changes, so the next list is built from
  // scratch with the supervisor's rights.
  form->close();
  processDeletes();

  // The flag is global and has to be set before the list opens. It is reset at the end, because
  // later tests expect an ordinary user.
  BaseConfig.Supervisor = true;
  auto supervisor = qdl::createRecord<TBegleitdienst>();
  form = list(*supervisor);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->acFuellenJahrNummer->isVisible());
  form->acFuellenJahrNummer->trigger();
  // A run that skipped nothing stays silent. The list is read right after it with no new filter
  // click, so the action itself must have refreshed the rows.
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
  EXPECT_EQ(listValues(*form, "NUMMER"), QStringList({"1"}));
  EXPECT_EQ(listValues(*form, "JAHR"), QStringList({"2025"}));
  form->close();
  BaseConfig.Supervisor = false;
}

// Two seats on the loopback server: the second draws the numbers the first has written but not
// yet committed, waits for them, meets the unique index and draws once more.
class EscortSeats : public EscortWindows {
 protected:
  void SetUp() override {
    caretest::careApplication();
    server = testsupport::TestServerDatabase::create();
    // Without a server the test is skipped, not failed. The return happens here, before any
    // connection exists.
    if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    // Schema and addresses go in through a connection of their own, which is closed before the
    // seats connect. The ids 1 and 2 are fixed, and the tests below use them directly as escort
    // person and driver; the inherited person and driver stay 0.
    auto ddl = server->connect();
    testsupport::runSchemaScript(*ddl, caretest::careSchemaScript());
    for (const char* sql : {"insert into ADRESSE (ID, RVS, VKEY, NAME1) values (1, 0, 'BP', 'R')",
                            "insert into ADRESSE (ID, RVS, VKEY, NAME1) values (2, 0, 'FA', 'V')"})
      ddl->prepare(QString::fromLatin1(sql))->execute();
    ddl->close();
    first = server->connect();
    // This is the seat that runs into the other's uncommitted row, so it gets a connection that
    // waits for the lock instead of failing at once.
    second = server->connectWaiting();
    lookups = server->connect();
    // Records created without a connection of their own use this one, which keeps their reads
    // apart from the two seats' transactions.
    testsupport::UseForRecords(lookups.get());
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
  }
  // Also runs after a skipped SetUp, when the connections are still null, so it doesn't touch
  // them. The global connection is cleared before the fixture destroys its members.
  void TearDown() override {
    processDeletes();
    qdl::setMessageDialogService(nullptr);
    BaseConfig.Connection = nullptr;
  }
  static bool otherSeatWaits(db::Connection& monitor, const QString& statement = QStringLiteral(
                                                          "INSERT INTO BEGLEITDIENST")) {
    // Firebird keeps its monitoring tables as a snapshot for the length of a transaction, so every
    // call needs a new one; a poll within a single transaction would see the same state for ever.
    monitor.startTransaction();
    // State 1 marks a statement that is executing. With the row it needs locked by the other seat,
    // an insert or update seen in that state is taken as waiting. The monitor's own connection is
    // left out of the count.
    auto query = monitor.prepare(QStringLiteral(
        "select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID <> "
        "CURRENT_CONNECTION and upper(MON$SQL_TEXT) containing :STATEMENT"));
    query->setParam(QStringLiteral("STATEMENT"), statement);
    query->open();
    const bool waiting = query->next() && query->value(0).toInt() > 0;
    query->close();
    monitor.commit();
    return waiting;
  }

  // Declared before the connections and therefore destroyed after them, so the server outlives
  // everything connected to it.
  std::optional<testsupport::TestServerDatabase> server;
  std::unique_ptr<db::Connection> first;
  std::unique_ptr<db::Connection> second;
  std::unique_ptr<db::Connection> lookups;
};

TEST_F(EscortSeats, TwoSeatsSavingNewRecordsOfOneYearGetDistinctNumbers) {
  // The first seat has written year 2025, number 1, running number 1, not yet committed.
  auto firstSeat = qdl::createRecord<TBegleitdienst>(first.get());
  firstSeat->VKey = QStringLiteral("1");
  firstSeat->ADRESSE_ID = 1;
  firstSeat->ADRESSE_ID_FAHRER = 2;
  firstSeat->DATUM_VON = QDate(2025, 3, 1);
  firstSeat->JAHR = 2025;
  firstSeat->NUMMER = 1;
  // The fields were assigned directly, with no window involved, so the record is marked as
  // modified by hand before it is written.
  firstSeat->SetModified(true);
  ASSERT_EQ(firstSeat->StartTransaction(), TBaseResult::bcOK);
  // WriteData leaves the transaction open. The row now holds its place in the unique index, but
  // the second seat cannot see it.
  ASSERT_EQ(firstSeat->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  // It commits once the second seat's insert waits for it.
  auto monitor = server->connect();
  // A plain bool is enough, because the main thread reads it only after join. The monitor
  // connection likewise belongs to the thread until then.
  bool seen = false;
  // The commit needs a thread of its own, since the main thread will be blocked inside save until
  // it happens.
  std::thread commit([&] {
    const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
    while (!(seen = otherSeatWaits(*monitor)) && !deadline.hasExpired()) {
    }
    // Reached after the deadline too, so the waiting insert is released in any case and a wait
    // that was never seen is reported by the check on seen.
    firstSeat->EndTransaction(TBaseResult::bcOK);
  });

  auto record = qdl::createRecord<TBegleitdienst>(second.get());
  TfmBegleitdienstEdit* form = open(*record, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  fill(*form, QStringLiteral("15.03.2025"));
  // To this seat the table looks empty, so it first draws 1 and 1. Once the other seat has
  // committed, those are taken, and the second draw gives 2 and 2.
  const bool closed = save(form);
  commit.join();
  EXPECT_TRUE(seen) << "the second seat never waited for the first";
  EXPECT_TRUE(closed) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(caretest::queryRows(*monitor,
                                  "select VKEY, JAHR, NUMMER from BEGLEITDIENST "
                                  "order by VKEY"),
              ElementsAre("1|2025|1", "2|2025|2"));
  monitor->close();
  if (!closed) closeIfOpen(form);
}

TEST_F(EscortSeats, RenumberingSkipsAndListsARecordAnotherSeatChangedMeanwhileAndGoesOn) {
  // Four records start on 1 to 4 March 2025. The zeros for year and number end up as null in the
  // table, as the result for record 2 shows below.
  for (int vkey = 1; vkey <= 4; ++vkey)
    escorttest::saveEscort(vkey, 1, 2, QDate(2025, 3, vkey), 0, 0);

  // Another seat is changing record 2 and commits once the run's save of it waits.
  first->startTransaction();
  // Raising RVS is what marks the row as changed: the run has read the old version, so its save no
  // longer matches. LINIE gets a new text to show later that this seat's change survived.
  first
      ->prepare(QStringLiteral("update BEGLEITDIENST set LINIE = 'anders', RVS = RVS + 1 where "
                               "VKEY = 2"))
      ->execute();
  auto monitor = server->connect();
  bool seen = false;
  std::thread commit([&] {
    const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
    // The other seat's own update contains this text as well, but it has finished and is no longer
    // executing, so only the run's blocked save is counted.
    while (!(seen = otherSeatWaits(*monitor, QStringLiteral("UPDATE BEGLEITDIENST"))) &&
           !deadline.hasExpired()) {
    }
    first->commit();
  });

  auto record = qdl::createRecord<TBegleitdienst>(second.get());
  // The call returns only after the thread has committed, because the save of record 2 is held up
  // until then.
  const qdl::EscortRenumbering outcome = FillEscortYearAndNumber(*record);
  commit.join();
  EXPECT_TRUE(seen) << "the run never waited for the other seat";
  // A skipped record is not an error: the result stays bcOK, and the record is listed by its
  // running number so that the operator can find it.
  EXPECT_EQ(outcome.Result, TBaseResult::bcOK);
  EXPECT_EQ(outcome.Renumbered, 3);
  EXPECT_EQ(outcome.ChangedVKeys, QStringList{QStringLiteral("2")});
  // The numbers close up over the skipped record: 1, 3 and 4 receive 1, 2 and 3, and record 2
  // keeps the other seat's text without year or number.
  EXPECT_THAT(caretest::queryRows(*monitor,
                                  "select VKEY, JAHR, NUMMER, LINIE from BEGLEITDIENST order by "
                                  "VKEY"),
              ElementsAre("1|2025|1|Linie 1", "2|null|null|anders", "3|2025|2|Linie 3",
                          "4|2025|3|Linie 4"));
  EXPECT_EQ(qdl::escortRenumberingMessage(outcome),
            QStringLiteral("3 Begleitdienste wurden nummeriert.\n\nDiese Begleitdienste wurden "
                           "inzwischen an einem anderen Arbeitsplatz geändert und deshalb "
                           "übersprungen: Nr. 2. Führen Sie \"Füllen Jahr und Nummer\" erneut "
                           "aus, um sie zu nummerieren."));

  // A second run numbers the skipped record.
  const qdl::EscortRenumbering again = FillEscortYearAndNumber(*record);
  EXPECT_EQ(again.Renumbered, 1);
  EXPECT_TRUE(again.ChangedVKeys.isEmpty());
  EXPECT_EQ(qdl::escortRenumberingMessage(again), QString());
  monitor->close();
}

}  // namespace test_escort_forms
