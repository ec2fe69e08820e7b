// The attendance windows on a real database: the participant list from this month on and its
// edit window, which refuses an empty end; the helper overview and its filter by the helper's
// key in any case; the helper dialog, whose save binds its values and raises the row version,
// so that an attendance window opened before it is refused instead of writing over it.

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "courses/CoursesService.h"
#include "courses/fKurs_Betreuer_AnwesendEdit.h"
#include "courses/fKurs_Betreuer_AnwesendUebersicht.h"
#include "courses/fKurs_Teilnehmer_Anwesend.h"
#include "courses/fKurs_Teilnehmer_AnwesendEdit.h"
#include "courses/fKurs_Teilnehmer_AnwesendSearch.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridView.h"
#include "tests/courses/AttendanceFixture.h"
#include "tests/courses/CoursesTestDatabase.h"
#include "tests/support/FormComponents.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/WorkbookReading.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using coursestest::AttendanceCourse;
using coursestest::AttendanceData;
using coursestest::CoursesDatabase;
using testing::ElementsAre;
using testing::IsEmpty;

namespace test_attendance_windows {

// Drives the attendance forms without a user: fields are set, handlers called or buttons clicked,
// and the result is read from the grids, the recorded messages and the database. SetUp starts the
// application, puts RecordingMessages in place of real message boxes and fills one course with two
// participants and four helpers. Tests that depend on the current month fix the clock first.
// Closed windows are destroyed only when ProcessDeletes runs, so tests call it after saving or
// aborting and then ask a QPointer whether the window is still there.
QApplication& Application() {
  // QApplication keeps references to argc and argv for its whole life, so these have to be static
  // and not locals of the call.
  static int argc = 1;
  static char name[] = "test_courses";
  static char* argv[] = {name, nullptr};
  // Made once and shared by the tests that follow, since Qt allows one application object per
  // process. One made earlier elsewhere must be a QApplication too, as the cast below is
  // dereferenced.
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// Deletions asked for with deleteLater wait for an event loop, and a test body runs none. Sending
// them by hand makes a closed form disappear now, so that a QPointer to it turns null.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class AttendanceWindows : public testing::Test {
 protected:
  void SetUp() override {
    // Has to come first: Qt cannot create a widget before the application object exists.
    Application();
    qdl::setMessageDialogService(dialogs);
    qdl::registerSearchForms();
    qdl::registerAddressesArea();
    qdl::registerCoursesArea();
    anna = data.addPerson("ANNA", "Rossi", "Anna", "Meran");
    luca = data.addPerson("LUCA", "Verdi", "Luca", "Bozen");
    const int trainer = data.addRole("Trainer");
    // The helpers' keys are chosen for the filter test: KRAUS and kranz begin alike in different
    // case, O'KR holds an apostrophe and has KR inside but not at its start, and MAIR matches none
    // of them.
    kraus = data.addPerson("KRAUS", "Kraus", "Karl");
    kranz = data.addPerson("kranz", "Kranz", "Kurt");
    okr = data.addPerson("O'KR", "O'Kr", "Olga");
    mair = data.addPerson("MAIR", "Mair", "Max");
    course = data.addCourse(7, {anna, luca},
                            {{kraus, trainer}, {kranz, trainer}, {okr, trainer}, {mair, trainer}});
  }
  void TearDown() override {
    // Remaining forms go while the message service and the database are still there; the members
    // are destroyed only after TearDown. Resetting the clock keeps a fixed day from reaching the
    // next test.
    ProcessDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock({});
  }
  // The case and the lists it opens read "this month" at different moments: one day for all.
  static void FixToday() {
    // With this day the current month begins on 1 March 2026, so first.addDays(-1) is 28 February,
    // just outside the lists.
    qdl::setClock([] { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); });
  }

  // The helper overview on the rows from `from` on, filtered by `helper`.
  QStringList overviewRows(TfmKurs_Betreuer_AnwesendUebersicht& overview, const QString& helper,
                           const QStringList& fields) {
    // Sets the filter text and calls the handler directly, so the rows read below belong to this
    // filter and not to an earlier search.
    overview.edBetreuer->setText(helper);
    overview.sbStartFilterClick();
    const grid::RowStore& store = overview.dxDBGrid->MemoryModel()->Store();
    QStringList rows;
    for (int row = 0; row < store.RowCount(); ++row) {
      QStringList values;
      for (const QString& field : fields) {
        // Looked up by field name, so the result does not depend on the order of the columns. NULL
        // is spelled out because an empty text would look the same otherwise.
        const QVariant value = store.Value(row, store.FieldIndex(field));
        values << (value.isNull() ? QStringLiteral("null") : value.toString());
      }
      rows << values.join('|');
    }
    return rows;
  }

  CoursesDatabase db;
  AttendanceData data{db};
  // Shared with the service set in SetUp, so a test can read the texts shown and queue answers
  // while the forms use the same object.
  std::shared_ptr<testsupport::RecordingMessages> dialogs =
      std::make_shared<testsupport::RecordingMessages>();
  int anna = 0, luca = 0, kraus = 0, kranz = 0, okr = 0, mair = 0;
  AttendanceCourse course;
};

TEST_F(AttendanceWindows, EveryFormHasItsComponents) {
  testsupport::expectFormsCarry({
      {"TfmKurs_Teilnehmer_AnwesendSearch",
       {"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVKey", "edDatum_von", "edDatum_bis",
        "edTeilnehmer"}},
      {"TfmKurs_Teilnehmer_AnwesendEdit",
       {"sbAbort",
        "sbSave",
        "edvKey",
        "edKurs_Teilnehmer_Id",
        "laKurs_Teilnehmer_Id",
        "edDatum",
        "edUhrzeit_Von",
        "edUhrzeit_Bis",
        "edAbgerechnet_Tn_Datum",
        "cbAbgerechnet_tn",
        "tsBetreuer",
        "dxBetreuer",
        "laKurs_BetreuerName",
        "cbKurs_Betreuer_abgerechnet",
        "edKurs_Betreuer_abgerechnet_am",
        "edKurs_Betreuer_Kilometer",
        "cbKurs_Betreuer_IS_KM_HINFAHRT",
        "cbKurs_Betreuer_IS_KM_RUECKFAHRT",
        "sbBetreuer_Delete",
        "btBetreuer_Save",
        "btBetreuer_Cancel"}},
      {"TfmKurs_Betreuer_AnwesendUebersicht",
       {"pc", "tsGrid", "edDatum_von", "edDatum_bis", "edBetreuer", "AcAnwesenheitChange",
        "AcAnwesenheitDelete"}},
  });
  // The two dialogs are made by their callers, not through the registry.
  const std::pair<QWidget*, QStringList> dialogsAndParts[] = {
      {new TfmKurs_Teilnehmer_Anwesend,
       {"edKurs_Id", "laKurs_Kursart", "laKurs_Datum_Zeit", "sbStartFilter", "cbNurOffene",
        "cxGrid", "edDatum", "edUhrzeit_Von", "edUhrzeit_bis", "edVKEY", "cxGridBetreuer",
        "sbSet_Anwesend", "sbAbort"}},
      {new TfmKurs_Betreuer_AnwesendEdit,
       {"laBetreuerName", "laBetreuerOrt", "edDatum", "edUhrzeit_Von", "edUhrzeit_bis",
        "cbAbgerechnet", "edAbgerechnet_Datum", "edKilometer", "cbIS_KM_HINFAHRT",
        "cbIS_KM_RUECKFAHRT", "edID", "sbSave", "sbAbort"}}};
  // A missing part is reported by EXPECT, so the remaining names are still checked and the delete
  // is still reached; these dialogs have no parent that would free them.
  for (const auto& [dialog, parts] : dialogsAndParts) {
    for (const QString& name : parts)
      EXPECT_NE(dialog->findChild<QObject*>(name), nullptr) << name.toStdString();
    delete dialog;
  }
}

TEST_F(AttendanceWindows, TheListOpensOnThisMonthAndTheWindowRefusesAnEmptyEnd) {
  FixToday();
  const QDate first = qdl::firstOfThisMonth();
  // Lies one day before the month and must not appear in the list.
  data.addAttendance(course.teilnehmer[0], first.addDays(-1), 540, 600);
  // Entered before the attendance of the 1st though it is three days later, so the expected row
  // order shows sorting by date. Its start of 0 minutes is the case that has to be shown empty.
  const int late = data.addAttendance(course.teilnehmer[1], first.addDays(3), 0, 600);
  const int early =
      data.addAttendance(course.teilnehmer[0], first, 540, 600, {course.betreuer[0]}, 0, "Halle");

  auto anwesend = qdl::createRecord<TKurs_Teilnehmer_Anwesend>();
  anwesend->ShowForm(0);
  auto* list = dynamic_cast<TfmKurs_Teilnehmer_AnwesendSearch*>(anwesend->fmSearchForm());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->edDatum_von->GetDateValue(), first);
  EXPECT_FALSE(list->acNew->isEnabled());
  grid::QueryModel* model = list->dxDBGrid->QueryModel();
  // Loads the remaining rows, so that the count does not depend on how much the grid has fetched
  // so far.
  model->FetchAll();
  ASSERT_EQ(model->rowCount(), 2);
  const int id = model->Store().FieldIndex(QStringLiteral("ID"));
  EXPECT_EQ(model->Store().Value(0, id).toInt(), early);
  EXPECT_EQ(model->Store().Value(1, id).toInt(), late);
  // The model is asked by column, so the index is taken from the grid's column for the field and
  // not from the field's place in the store.
  const int von = list->dxDBGrid->State().ColumnByField(QStringLiteral("UHRZEIT_VON"))->Index;
  // The cell shows 540 minutes as 540 / 60 = 9 hours.
  EXPECT_EQ(model->index(0, von).data().toString(), QStringLiteral("09:00"));
  EXPECT_EQ(model->index(1, von).data().toString(), QString()) << "0 minutes show empty";
  // "Ansicht Drucken" and "Ansicht Exportieren" read the times as the list shows them.
  const report::Document printout = grid::buildPrintDocument(*list->dxDBGrid, "Anwesenheit");
  QStringList printed;
  for (const report::Page& page : printout.Pages)
    for (const report::DrawCommand& command : page.Commands) printed << command.Text();
  // contains on a string list compares whole entries, so this looks for cells that read exactly
  // "09:00" or "540", not for digits inside a longer text.
  EXPECT_TRUE(printed.contains("09:00") && printed.contains("10:00")) << printed.join('|');
  EXPECT_FALSE(printed.contains("540") || printed.contains("600")) << printed.join('|');
  QTemporaryDir folder;
  QString error;
  ASSERT_TRUE(grid::exportViewTo(*list->dxDBGrid, folder.filePath("liste.xlsx"), &error))
      << error.toStdString();
  const testsupport::WorkbookSheet sheet =
      testsupport::ReadWorkbookSheet(folder.filePath("liste.xlsx"), 1);
  int vonAt = 0;  // the column under the caption "Von"
  while (sheet.At(0, vonAt) && sheet.At(0, vonAt)->Text != u"Von") ++vonAt;
  // Row 0 holds the captions, so row 1 is the first attendance, the one starting at 9:00.
  const testsupport::WorkbookCell* nine = sheet.At(1, vonAt);
  ASSERT_NE(nine, nullptr);
  // A spreadsheet stores a time as a fraction of the day: 540 / 1440 = 0.375. The value is exact
  // in binary, so a plain comparison is enough.
  EXPECT_EQ(nine->Text.toDouble(), 0.375);  // 09:00 as a time cell
  EXPECT_EQ(nine->Format, u"hh:mm");
  // The pointer list must not be used after this, as ProcessDeletes carries out the pending
  // deletion.
  list->close();
  ProcessDeletes();

  ASSERT_TRUE(anwesend->FindByID(early));
  anwesend->ShowEditForm(TEditMode::emChange, false);
  // A QPointer, because saving may close and delete the window; a plain pointer could not tell
  // whether it is still there.
  QPointer<TfmKurs_Teilnehmer_AnwesendEdit> form =
      dynamic_cast<TfmKurs_Teilnehmer_AnwesendEdit*>(anwesend->fmEditForm());
  ASSERT_TRUE(form) << dialogs->texts.join('\n').toStdString();
  EXPECT_EQ(form->laKurs_Teilnehmer_Id->text(), QStringLiteral("Rossi Anna (Meran)"));
  ASSERT_EQ(form->dxBetreuer->topLevelItemCount(), 1);
  EXPECT_EQ(form->dxBetreuer->topLevelItem(0)->text(0), QStringLiteral("Kraus Karl"));
  EXPECT_EQ(form->dxBetreuer->topLevelItem(0)->text(4), QStringLiteral("8"));
  form->edUhrzeit_Bis->clear();
  // Called by hand in place of the focus change that would come when a user leaves the field.
  form->ControlExit(form->edUhrzeit_Bis);
  form->sbSaveClick();
  ProcessDeletes();
  // Means something only after ProcessDeletes: before it, even a closed window would still exist.
  ASSERT_TRUE(form) << "the window stays open";
  EXPECT_TRUE(
      dialogs->texts.join('\n').contains(QStringLiteral("Uhrzeit bis darf nicht leer sein.")))
      << dialogs->texts.join('\n').toStdString();
  // The stored end is still 600, so the refused save wrote nothing.
  EXPECT_THAT(
      db.rows(QStringLiteral("select UHRZEIT_BIS from KURS_TEILNEHMER_ANWESEND where ID = %1")
                  .arg(early)),
      ElementsAre("600"));
  form->sbAbortClick();
  ProcessDeletes();
}

// The window holds the information text its title names, and a time typed into the date (its
// colon dropped by the key filter) is refused instead of becoming the 15th of December.
TEST_F(AttendanceWindows, TheWindowShowsTheInformationAndRefusesATimeAsDate) {
  const int attendance = data.addAttendance(course.teilnehmer[0], QDate(2026, 3, 9), 540, 600,
                                            {course.betreuer[0]}, 0, "Halle");
  auto anwesend = qdl::createRecord<TKurs_Teilnehmer_Anwesend>();
  ASSERT_TRUE(anwesend->FindByID(attendance));
  anwesend->ShowEditForm(TEditMode::emChange, false);
  QPointer<TfmKurs_Teilnehmer_AnwesendEdit> form =
      dynamic_cast<TfmKurs_Teilnehmer_AnwesendEdit*>(anwesend->fmEditForm());
  ASSERT_TRUE(form) << dialogs->texts.join('\n').toStdString();
  EXPECT_TRUE(form->edvKey->isVisible());
  EXPECT_EQ(form->edvKey->text(), QStringLiteral("Halle"));
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("Halle")));

  form->edDatum->setFocus();
  form->edDatum->selectAll();
  // Sent as single key presses so that the field's key filter takes part; setText would bypass it
  // and keep the colon. Selecting everything first makes the typed text replace the old date.
  QTest::keyClicks(form->edDatum, QStringLiteral("15:45"));
  form->ControlExit(form->edDatum);
  EXPECT_EQ(form->edDatum->text(), QStringLiteral("1545")) << "kept as typed for correction";
  EXPECT_FALSE(form->edDatum->GetDateValue().isValid());
  form->sbSaveClick();
  ProcessDeletes();
  ASSERT_TRUE(form) << "the window stays open";
  EXPECT_TRUE(dialogs->texts.join('\n').contains(QStringLiteral("Das Datum ist ungültig.")))
      << "the save says why it refused: " << dialogs->texts.join('\n').toStdString();
  // The old date is still stored, neither emptied nor replaced by one read out of 1545.
  EXPECT_THAT(
      db.rows(QStringLiteral("select DATUM from KURS_TEILNEHMER_ANWESEND where ID = %1")
                  .arg(attendance)),
      ElementsAre("2026-03-09"));
  form->sbAbortClick();
  ProcessDeletes();
}

TEST_F(AttendanceWindows, TheHelperOverviewFindsTheKeysBeginningWithTheTextInAnyCase) {
  FixToday();
  const QDate first = qdl::firstOfThisMonth();
  // All four helpers attend on 2 March. The attendance below lies on 28 February and belongs to
  // KRAUS, so a search that ignored the start date would show him twice.
  const int attendance =
      data.addAttendance(course.teilnehmer[0], first.addDays(1), 540, 600, course.betreuer);
  data.addAttendance(course.teilnehmer[1], first.addDays(-1), 540, 600, {course.betreuer[0]});
  // Marks only the second helper, kranz, as billed, so that the two rows found below differ in
  // mark and date.
  db.execute(QStringLiteral("update KURS_BETREUER_ANWESEND set ABGERECHNET = 1, "
                            "ABGERECHNET_DATUM = '2026-05-01' where KURS_BETREUER_ID = %1")
                 .arg(course.betreuer[1]));

  auto* overview = dynamic_cast<TfmKurs_Betreuer_AnwesendUebersicht*>(
      qdl::FormRegistry::Instance().Create(QStringLiteral("TfmKurs_Betreuer_AnwesendUebersicht")));
  ASSERT_NE(overview, nullptr);
  overview->StartSearch(QString(), QString());
  EXPECT_EQ(overview->edDatum_von->GetDateValue(), first);
  // Helper and participant stand before the rest, so that a helper's lessons tell apart.
  const grid::ViewState& columns = overview->dxDBGrid->State();
  // Compares positions only, so columns may be moved about as long as these five stay before
  // BT_ANGERECHNET.
  for (const char* who : {"BT_VKEY", "BT_NAME1", "TN_VKEY", "TN_NAME1", "TN_VORNAME"})
    EXPECT_LT(columns.ColumnByField(QString::fromLatin1(who))->Index,
              columns.ColumnByField(QStringLiteral("BT_ANGERECHNET"))->Index)
        << who;
  const QStringList fields{"BT_VKEY",  "BT_ANGERECHNET", "BT_ABGERECHNET_DATUM",
                           "TN_NAME1", "UHRZEIT_VON",    "KILOMETER"};
  // Stored keys and typed text differ in case both ways, so all three spellings have to find the
  // same two rows. O'KR must stay out, since the match is at the beginning. The order of the two
  // is left open.
  for (const char* text : {"Kr", "KR", "kr"}) {
    SCOPED_TRACE(text);
    EXPECT_THAT(overviewRows(*overview, QString::fromLatin1(text), fields),
                testing::UnorderedElementsAre("KRAUS|0|null|Rossi|09:00|8",
                                              "kranz|1|2026-05-01|Rossi|09:00|8"));
  }
  // The apostrophe would end a text literal if it were pasted into the SQL as it is; the one row
  // found shows that it is treated as part of the key.
  EXPECT_THAT(overviewRows(*overview, QStringLiteral("o'k"), {"BT_VKEY"}), ElementsAre("O'KR"));
  // An empty text sets no limit on the helper, but the start date still holds: 4 rows and not 5.
  EXPECT_THAT(overviewRows(*overview, QString(), {"BT_VKEY"}), testing::SizeIs(4));
  EXPECT_THAT(dialogs->texts, IsEmpty());

  // Deleting asks first; No keeps the row.
  overview->edBetreuer->setText(QStringLiteral("MAIR"));
  overview->sbStartFilterClick();
  // Deleting works on the current row, so one is chosen first. IndexOfStoreRow translates the row
  // of the store into the index the view uses.
  overview->dxDBGrid->ActiveView()->setCurrentIndex(
      overview->dxDBGrid->MemoryModel()->IndexOfStoreRow(0));
  // Taken in order, one per question: the first call is answered with No and keeps the row, the
  // second with Yes and removes it.
  dialogs->answers = {qdl::mrNo, qdl::mrYes};
  overview->AcAnwesenheitDeleteExecute();
  EXPECT_EQ(overview->dxDBGrid->MemoryModel()->Store().RowCount(), 1);
  overview->AcAnwesenheitDeleteExecute();
  EXPECT_EQ(overview->dxDBGrid->MemoryModel()->Store().RowCount(), 0);
  EXPECT_THAT(dialogs->texts,
              ElementsAre("Anwesenheit wirklich löschen?", "Anwesenheit wirklich löschen?"));
  // Only MAIR's row is gone; the other three helpers of the same attendance are still stored.
  EXPECT_THAT(db.rows(QStringLiteral("select KURS_BETREUER_ID from KURS_BETREUER_ANWESEND where "
                                     "KURS_TEILNEHMER_ANWESEND_ID = %1 order by ID")
                          .arg(attendance)),
              ElementsAre(QString::number(course.betreuer[0]), QString::number(course.betreuer[1]),
                          QString::number(course.betreuer[2])));
  // The test created this form itself through the registry and frees it here, before TearDown.
  delete overview;
}

TEST_F(AttendanceWindows, TheHelperDialogBindsItsValuesAndAWindowOpenedBeforeIsRefused) {
  const int attendance =
      data.addAttendance(course.teilnehmer[0], QDate(2026, 3, 9), 540, 600, {course.betreuer[0]});
  // Gives the row a date, so that clearing the field in the dialog later has something to turn
  // into NULL.
  db.execute("update KURS_BETREUER_ANWESEND set ABGERECHNET_DATUM = '2026-04-01'");
  const int row = db.value("select ID from KURS_BETREUER_ANWESEND").toInt();

  // The attendance window, open before the dialog saves, changes the helper row's distance.
  auto anwesend = qdl::createRecord<TKurs_Teilnehmer_Anwesend>();
  // Read before the dialog saves, so this record keeps the helper row in its old version. That is
  // what makes the later save a conflict.
  ASSERT_TRUE(anwesend->FindByID(attendance));
  anwesend->ShowEditForm(TEditMode::emChange, false);
  QPointer<TfmKurs_Teilnehmer_AnwesendEdit> window =
      dynamic_cast<TfmKurs_Teilnehmer_AnwesendEdit*>(anwesend->fmEditForm());
  ASSERT_TRUE(window);
  window->dxBetreuer->setCurrentItem(window->dxBetreuer->topLevelItem(0));
  window->edKurs_Betreuer_Kilometer->SetFloatValue(30);
  EXPECT_TRUE(window->IsDetailModified());
  // Takes the 30 km over into the window's own helper list. The table is not touched, as the
  // dialog's 9.5 below shows.
  window->btBetreuer_Save->click();

  TfmKurs_Betreuer_AnwesendEdit dialog;
  // EditAttendance does not return until the dialog is closed, so the input is queued beforehand
  // and runs from the dialog's own event loop.
  QTimer::singleShot(0, &dialog, [&dialog] {
    dialog.cbAbgerechnet->setChecked(true);
    dialog.edAbgerechnet_Datum->clear();
    dialog.edKilometer->SetFloatValue(9.5);
    dialog.sbSave->click();
  });
  EXPECT_TRUE(dialog.EditAttendance(row));
  EXPECT_EQ(dialog.laBetreuerName->text(), QStringLiteral("Kraus "));
  // The closing 1 is the row version after one save; the emptied date is stored as NULL and the
  // trip marks are unchanged.
  EXPECT_THAT(db.rows("select ABGERECHNET, ABGERECHNET_DATUM, KILOMETER, IS_KM_HINFAHRT, "
                      "IS_KM_RUECKFAHRT, RVS from KURS_BETREUER_ANWESEND"),
              ElementsAre("1|null|9.5|1|0|1"));

  // The helper row has moved on since the window read it, so the save must be refused as a whole
  // and not write 30 over 9.5.
  window->sbSaveClick();
  ProcessDeletes();
  ASSERT_TRUE(window) << "refused, the window stays open";
  EXPECT_TRUE(dialogs->texts.join('\n').contains(window->MsgRecordChanged))
      << dialogs->texts.join('\n').toStdString();
  EXPECT_THAT(db.rows("select ABGERECHNET, KILOMETER from KURS_BETREUER_ANWESEND"),
              ElementsAre("1|9.5"));
  // The refused change is still in the window; with the question switched off, aborting closes it
  // without an answer having to be queued.
  window->AskOnClose = false;
  window->sbAbortClick();
  ProcessDeletes();

  // Changed by another seat after it was read: the dialog says so and stays open.
  dialogs->texts.clear();
  // Runs once the dialog is open and has read its row, so raising the version here plays the other
  // seat. The abort at the end is needed, because the refused save leaves the dialog open and
  // EditAttendance would not return.
  QTimer::singleShot(0, &dialog, [this, &dialog] {
    db.execute("update KURS_BETREUER_ANWESEND set RVS = 5");
    dialog.sbSave->click();
    EXPECT_TRUE(dialog.isVisible());
    dialog.sbAbort->click();
  });
  EXPECT_FALSE(dialog.EditAttendance(row));
  EXPECT_THAT(dialogs->texts, ElementsAre(dialog.MsgRecordChanged));

  // No input is queued for this call: a key that does not exist must end with the message and
  // false, without the dialog opening and waiting.
  dialogs->texts.clear();
  EXPECT_FALSE(dialog.EditAttendance(row + 1000));
  EXPECT_THAT(dialogs->texts, ElementsAre("Keine Daten vorhanden"));
}

}  // namespace test_attendance_windows
