// The attendance entry on a real database: the checks' messages, one attendance per ticked
// participant with the chosen helpers (horse-keepers not chosen at the start), never twice for
// the same participant, date and start (the operator told for whom it was there already), the
// open and billed attendances under each participant, and a write that fails named after the
// others are recorded.

#include "addresses/AddressesService.h"
#include "courses/CoursesService.h"
#include "courses/fKurs_Teilnehmer_Anwesend.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridDetailHost.h"
#include "platform/grid/GridDetailLevel.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "tests/courses/AttendanceFixture.h"
#include "tests/courses/CoursesTestDatabase.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/RecordingProgress.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using coursestest::AttendanceCourse;
using coursestest::AttendanceData;
using coursestest::CoursesDatabase;
using testing::ElementsAre;
using testing::IsEmpty;

namespace test_attendance_entry {

QApplication& Application() {
  // Static because QApplication refers to argc and argv for as long as it exists.
  static int argc = 1;
  static char name[] = "test_courses";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// The values of some fields of a table's rows, joined by "|".
QStringList rowsOf(const grid::RowStore& store, const QStringList& fields) {
  // Rows come in the store's order, so the expectations also check the sorting. A null value
  // becomes an empty text: two bars in a row mean an empty field.
  QStringList rows;
  for (int row = 0; row < store.RowCount(); ++row) {
    QStringList values;
    for (const QString& field : fields) {
      const QVariant value = store.Value(row, store.FieldIndex(field));
      // Dates are written in ISO form to keep the expected texts independent of the locale; other
      // values use QVariant's own text, which gives "true" for a boolean and "1" for a number.
      values << (value.metaType().id() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                           : value.toString());
    }
    rows << values.join('|');
  }
  return rows;
}

// Each case gets its own database with course 7, three participants and two helpers. A case opens
// the dialog, changes the datasets and fields as an operator would, calls the handler and then
// compares the tables, the grids and the recorded messages.
class AttendanceEntry : public testing::Test {
 protected:
  void SetUp() override {
    // Widgets need the application object, so it comes before anything that could create one.
    Application();
    // Messages go to the recorder instead of opening a box that would wait for an answer.
    qdl::setMessageDialogService(dialogs);
    qdl::registerAddressesArea();
    qdl::registerCoursesArea();
    anna = data.addPerson("ANNA", "Rossi", "Anna");
    luca = data.addPerson("LUCA", "Verdi", "Luca");
    gina = data.addPerson("GINA", "Bianchi", "Gina");
    mario = data.addPerson("MARIO", "Gruber", "Mario");
    paul = data.addPerson("PAUL", "Huber", "Paul");
    const int trainer = data.addRole("Trainer");
    const int keeper = data.addRole("Pferdewart", true);
    // The order fixes the indexes used below: participants 0 to 2 are Anna, Luca and Gina; helper
    // 0 is Mario the trainer and helper 1 is Paul the horse-keeper.
    course = data.addCourse(7, {anna, luca, gina}, {{mario, trainer}, {paul, keeper}});
    // addCourse sets no type, but the dialog's heading shows one.
    db.execute(QStringLiteral("update KURS set KURSART_ID = %1 where ID = %2")
                   .arg(db.addCourseType("Reiten"))
                   .arg(course.kurs));
  }
  void TearDown() override {
    // The form goes first, while the message service it may use is still set. The service is
    // process-wide, so it must not stay behind for the next case.
    form.reset();
    qdl::setMessageDialogService(nullptr);
  }

  // The dialog on the course, its number typed.
  TfmKurs_Teilnehmer_Anwesend& open() {
    form = std::make_unique<TfmKurs_Teilnehmer_Anwesend>();
    form->edKurs_Id->setText(QStringLiteral("7"));
    // Setting the text does not leave the field, so the exit handler, which loads the course, is
    // called directly.
    form->edKurs_IdExit();
    return *form;
  }
  void tick(int teilnehmer) {
    // Takes the participant row's ID, not the address ID, and changes the dataset behind the grid
    // rather than clicking in it.
    form->cdsTeilnehmer->UpdateRow(teilnehmer, {{QStringLiteral("Eintragen"), 1}}, false);
  }
  void enter(const QString& datum, const QString& von, const QString& bis,
             const QString& info = {}) {
    // All four fields are overwritten, so an info text from an earlier entry does not remain when
    // none is given.
    form->edDatum->setText(datum);
    form->edUhrzeit_Von->setText(von);
    form->edUhrzeit_bis->setText(bis);
    form->edVKEY->setText(info);
  }
  QStringList attendances() {
    // One text per attendance in the order written. Helpers appear as row ID, distance times ten
    // and the two trip flags: 12.5 km both ways gives "ID:125:11". The factor avoids comparing
    // formatted decimals. Several helpers are joined by commas, and without any the last field is
    // empty.
    return db.rows(
        "select t.ADRESSE_ID, a.DATUM, a.UHRZEIT_VON, a.UHRZEIT_BIS, a.VKEY, a.ABGERECHNET_TN, "
        "(select list(b.KURS_BETREUER_ID || ':' || cast(b.KILOMETER * 10 as integer) || ':' || "
        "b.IS_KM_HINFAHRT || "
        "b.IS_KM_RUECKFAHRT) from KURS_BETREUER_ANWESEND b where b.KURS_TEILNEHMER_ANWESEND_ID "
        "= a.ID) from KURS_TEILNEHMER_ANWESEND a join KURS_TEILNEHMER t on t.ID = "
        "a.KURS_TEILNEHMER_ID order by a.ID");
  }

  // The order of these members matters: `data` refers to `db`, and `form`, declared later, is
  // destroyed before the database it reads.
  CoursesDatabase db;
  AttendanceData data{db};
  std::shared_ptr<testsupport::RecordingMessages> dialogs =
      std::make_shared<testsupport::RecordingMessages>();
  std::unique_ptr<TfmKurs_Teilnehmer_Anwesend> form;
  int anna = 0, luca = 0, gina = 0, mario = 0, paul = 0;
  AttendanceCourse course;
};

TEST_F(AttendanceEntry, TheChecksNameWhatIsMissingInOneBoxAndNothingIsWritten) {
  // One entry attempt: the typed fields, whether the trainer is chosen, and the full text expected
  // in the single box.
  struct Case {
    const char* datum;
    const char* von;
    const char* bis;
    bool helper;
    const char* message;
  };
  // Missing items are listed in a fixed order (date, start, end, helpers), separated by line
  // breaks. The text "1545" is not empty but is no date either, so it must give the message for an
  // invalid date and not the one for a missing date.
  const Case cases[] = {
      {"", "", "", false,
       "Anwesenheitsdatum muss eingegeben werden!\r\nUhrzeit \"von\" muss eingegeben werden!\r\n"
       "Uhrzeit \"bis\" muss eingegeben werden!\r\nEs wurden keine Betreuer ausgewählt!"},
      {"09.03.2026", "", "", true,
       "Uhrzeit \"von\" muss eingegeben werden!\r\nUhrzeit \"bis\" muss eingegeben werden!"},
      {"09.03.2026", "09:00", "", true, "Uhrzeit \"bis\" muss eingegeben werden!"},
      {"", "09:00", "10:00", true, "Anwesenheitsdatum muss eingegeben werden!"},
      {"1545", "09:00", "10:00", true, "Das Anwesenheitsdatum ist ungültig!"},
      {"09.03.2026", "09:00", "10:00", false, "Es wurden keine Betreuer ausgewählt!"},
  };
  open();
  // A ticked participant stays in place for all cases, so the messages depend only on the fields
  // and the helpers.
  tick(course.teilnehmer[0]);
  for (const Case& check : cases) {
    SCOPED_TRACE(check.message);
    // The horse-keeper is not chosen at the start, so clearing the trainer leaves no helper at
    // all.
    form->cdsBetreuer->UpdateRow(course.betreuer[0],
                                 {{QStringLiteral("AUSWAHL"), check.helper ? 1 : 0}}, false);
    enter(QString::fromLatin1(check.datum), QString::fromLatin1(check.von),
          QString::fromLatin1(check.bis));
    // Without this the boxes of earlier rounds would add up and the check for exactly one would
    // fail.
    dialogs->texts.clear();
    form->sbSet_AnwesendClick();
    EXPECT_THAT(dialogs->texts, ElementsAre(QString::fromUtf8(check.message)));
  }
  // Checked once after the loop: none of the attempts may have left a row.
  EXPECT_THAT(attendances(), IsEmpty());
}

TEST_F(AttendanceEntry, EachTickedParticipantIsRecordedOnceForADateAndStart) {
  open();
  // The type comes from the update in SetUp, the place from addCourse.
  EXPECT_EQ(form->laKurs_Kursart->text(), QStringLiteral("Reiten in Reithalle"));
  EXPECT_EQ(form->laKurs_Datum_Zeit->text(),
            QStringLiteral("Vom 01.03.2026 bis 30.06.2026 jeweils von 09:00 bis 10:00"));
  // The fields below offer the course's times, as the line says them.
  EXPECT_EQ(form->edUhrzeit_Von->text() + u'-' + form->edUhrzeit_bis->text(),
            QStringLiteral("09:00-10:00"));
  EXPECT_THAT(rowsOf(form->cdsTeilnehmer->Store(), {"Name", "Eintragen"}),
              ElementsAre("Rossi Anna|0", "Verdi Luca|0", "Bianchi Gina|0"));
  // The horse-keeper is not chosen at the start.
  EXPECT_THAT(rowsOf(form->cdsBetreuer->Store(),
                     {"NAME", "FUNKTION", "AUSWAHL", "KILOMETER", "IS_KM_HINFAHRT"}),
              ElementsAre("Gruber Mario|Trainer|1|12.5|true", "Huber Paul|Pferdewart|0|12.5|true"));

  tick(course.teilnehmer[0]);
  tick(course.teilnehmer[2]);
  // The end differs from the course's 10:00, so the expected 630 minutes (10 * 60 + 30) can only
  // come from the field.
  enter("09.03.2026", "09:00", "10:30", "Halle");
  form->sbSet_AnwesendClick();
  EXPECT_THAT(dialogs->texts, IsEmpty());
  // The course's 12.5 km and both trips, taken over into the attendance's helper row.
  const QString trainerRow = QStringLiteral("%1:125:11").arg(course.betreuer[0]);
  EXPECT_THAT(
      attendances(),
      ElementsAre(QStringLiteral("%1|2026-03-09|540|630|Halle|0|%2").arg(anna).arg(trainerRow),
                  QStringLiteral("%1|2026-03-09|540|630|Halle|0|%2").arg(gina).arg(trainerRow)));
  // The list is refreshed after the entry. The duration is the difference of the times: 630 - 540
  // = 90 minutes, shown as 01:30.
  EXPECT_THAT(rowsOf(form->cdsAnwesend->Store(), {"Teilnehmer_id", "Datum", "Zeit_von", "Zeit_bis",
                                                  "Dauer", "Abgerechnet", "Info", "BETREUER"}),
              ElementsAre(QStringLiteral("%1|2026-03-09|09:00|10:30|01:30|Offen|Halle|Trainer: "
                                         "Gruber Mario")
                              .arg(course.teilnehmer[0]),
                          QStringLiteral("%1|2026-03-09|09:00|10:30|01:30|Offen|Halle|Trainer: "
                                         "Gruber Mario")
                              .arg(course.teilnehmer[2])));
  // After a successful entry the ticks and fields are cleared, so the next entry starts empty and
  // participants must be ticked again.
  EXPECT_THAT(rowsOf(form->cdsTeilnehmer->Store(), {"Eintragen"}), ElementsAre("0", "0", "0"));
  EXPECT_TRUE(form->edDatum->text().isEmpty() && form->edUhrzeit_Von->text().isEmpty() &&
              form->edVKEY->text().isEmpty());

  // The same start again, with another end: nothing new, and the operator is told for whom.
  // Another start: a second attendance, with the distance and the horse-keeper as the grid now
  // has them (the course keeps its own).
  tick(course.teilnehmer[0]);
  enter("09.03.2026", "09:00", "11:00");
  form->sbSet_AnwesendClick();
  // Still the two from before: the later end does not make it a different attendance.
  EXPECT_EQ(attendances().size(), 2);
  EXPECT_THAT(dialogs->texts, ElementsAre("Für diese Teilnehmer war die Anwesenheit an diesem Tag "
                                          "zu dieser Zeit schon erfasst:\r\nRossi Anna"));
  dialogs->texts.clear();
  // Changes the distance in the dialog's dataset only; no statement touches KURS_BETREUER.
  form->cdsBetreuer->UpdateRow(course.betreuer[0], {{QStringLiteral("KILOMETER"), 20.0}}, false);
  form->cdsBetreuer->UpdateRow(course.betreuer[1], {{QStringLiteral("AUSWAHL"), 1}}, false);
  tick(course.teilnehmer[0]);
  // The end lies before the start. The dialog records it as typed: 14:00 is 840, 13:00 is 780, and
  // the duration becomes 780 - 840 = -60 minutes.
  enter("09.03.2026", "14:00", "13:00");
  form->sbSet_AnwesendClick();
  // Skips the first two attendances. The trainer has the changed 20 km (200), the horse-keeper the
  // unchanged 12.5 km (125).
  EXPECT_THAT(attendances().mid(2),
              ElementsAre(QStringLiteral("%1|2026-03-09|840|780||0|%2:200:11,%3:125:11")
                              .arg(anna)
                              .arg(course.betreuer[0])
                              .arg(course.betreuer[1])));
  // Two helpers are shown on separate lines within one field, each with the role in front.
  EXPECT_EQ(rowsOf(form->cdsAnwesend->Store(), {"Dauer", "BETREUER"}).last(),
            QStringLiteral("-01:00|Trainer: Gruber Mario\r\nPferdewart: Huber Paul"));
  // One distinct value means that neither helper row of the course took over the 20 km.
  EXPECT_THAT(db.rows("select distinct KILOMETER from KURS_BETREUER"), ElementsAre("12.5"));
  EXPECT_THAT(dialogs->texts, IsEmpty());
}

TEST_F(AttendanceEntry, OnlyOpenAttendancesAreListedUntilTheBoxIsCleared) {
  // Billed, so the fixture also writes the billing date 2026-04-30, which the list shows below as
  // 30.04.2026.
  data.addAttendance(course.teilnehmer[0], QDate(2026, 3, 2), 540, 600, {course.betreuer[0]}, 1,
                     QStringLiteral("alt"));
  data.addAttendance(course.teilnehmer[0], QDate(2026, 3, 9), 540, 600, {}, 0);
  // A participant whose address is gone is not listed, nor are his attendances.
  db.execute(QStringLiteral("update KURS_TEILNEHMER set ADRESSE_ID = %1 where ID = %2")
                 .arg(mario + 1000)
                 .arg(course.teilnehmer[1]));
  // Open and therefore not held back by the filter: its absence below is due to the missing
  // address alone.
  data.addAttendance(course.teilnehmer[1], QDate(2026, 3, 9), 540, 600);

  open();
  EXPECT_THAT(rowsOf(form->cdsTeilnehmer->Store(), {"Name"}),
              ElementsAre("Rossi Anna", "Bianchi Gina"));
  const QStringList fields{"Datum", "Abgerechnet", "Abgerechnet_Datum", "Info", "BETREUER"};
  // The three trailing bars are the empty billing date, info and helper fields.
  EXPECT_THAT(rowsOf(form->cdsAnwesend->Store(), fields), ElementsAre("2026-03-09|Offen|||"));
  form->cbNurOffene->setChecked(false);
  // setChecked does not emit the clicked signal, so the handler is called by hand to reload the
  // list.
  form->cbNurOffeneClick();
  // Clearing the box adds the billed attendance but still not the one without an address.
  EXPECT_THAT(rowsOf(form->cdsAnwesend->Store(), fields),
              ElementsAre("2026-03-02|Abgerechnet|30.04.2026|alt|Trainer: Gruber Mario",
                          "2026-03-09|Offen|||"));
}

// A course is read in the progress window, which keeps what is typed meanwhile out of the
// fields (once it read one participant and one attendance at a time, 8 seconds for a course of
// 53 on 48 days, typing into the date meanwhile); each attendance shows its helpers in the
// order they were entered, those of another course too, one without role none.
TEST_F(AttendanceEntry, TheCourseIsReadInTheProgressWindowWithEveryHelperLine) {
  // Only the helper row's ID is kept, to use a helper of course 8 in an attendance of course 7.
  const int other = data.addCourse(8, {paul}, {{luca, data.addRole("Helfer")}}).betreuer[0];
  // A helper without FUNKTION_ID; the large offset keeps the ID clear of those the generator hands
  // out later.
  db.execute(QStringLiteral("insert into KURS_BETREUER (ID, KURS_ID, ADRESSE_ID) values (%1, %2, "
                            "%3)")
                 .arg(other + 100000)
                 .arg(course.kurs)
                 .arg(gina));
  // The order is deliberately neither that of the IDs nor that of the names, so the list can only
  // match if it follows the order of entry.
  data.addAttendance(course.teilnehmer[2], QDate(2026, 3, 2), 540, 600,
                     {course.betreuer[1], other + 100000, other, course.betreuer[0]});
  data.addAttendance(course.teilnehmer[0], QDate(2026, 3, 9), 600, 660);

  testsupport::ProgressSeen seen;
  {
    // The recorder has to exist while the course is loaded, and the inner block ends it before the
    // checks.
    testsupport::RecordingProgress progress(seen);
    open();
  }
  EXPECT_THAT(seen.messages, testing::Contains("Die Anwesenheiten werden gelesen"));
  EXPECT_EQ(seen.position, seen.max) << "the window ends when the rows stand";
  EXPECT_FALSE(qdl::progressVisible());
  // Anna's later date stands first, so the rows follow the participants and not the dates. Gina's
  // four helper rows give three lines, as the one without a role is left out; Anna's attendance
  // has no helpers and an empty field.
  EXPECT_THAT(
      rowsOf(form->cdsAnwesend->Store(), {"Teilnehmer_id", "Datum", "Zeit_von", "BETREUER"}),
      ElementsAre(QStringLiteral("%1|2026-03-09|10:00|").arg(course.teilnehmer[0]),
                  QStringLiteral("%1|2026-03-02|09:00|Pferdewart: Huber Paul\r\nHelfer: "
                                 "Verdi Luca\r\nTrainer: Gruber Mario")
                      .arg(course.teilnehmer[2])));
}

// The participants take the free height with their names whole, and an opened participant's
// attendances the grid's width: once they stood in a strip 70 pixels high and inside the two
// master columns, "Datum" and part of "Zeit" in sight.
TEST_F(AttendanceEntry, TheParticipantsAndTheirAttendancesHaveRoom) {
  data.addAttendance(course.teilnehmer[0], QDate(2026, 3, 9), 540, 600, {course.betreuer[0]}, 0,
                     QStringLiteral("Halle"));
  open();
  // Sizes are only meaningful once the window is shown and the layout events have been handled.
  form->show();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_GE(form->cxGrid->height(), form->height() / 3);
  EXPECT_GT(form->cxGrid->height(), form->cxGridBetreuer->height());
  auto* tree = form->cxGrid->findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  // Measured with the tree's own font, so the check holds whatever font the test machine uses.
  EXPECT_GE(tree->header()->sectionSize(0),
            tree->fontMetrics().horizontalAdvance(QStringLiteral("Bianchi Gina")))
      << "names whole";
  grid::DetailHost* host = form->cxGrid->DetailLevels();
  // Row 0 is Anna, the participant given an attendance above, so the opened level has a row to
  // measure.
  ASSERT_TRUE(host->ExpandMaster(0));
  // The detail's widgets get their geometry through posted events, which must be delivered before
  // it is measured.
  QCoreApplication::sendPostedEvents();
  QTabWidget* tabs = host->DetailWidget(0);
  ASSERT_NE(tabs, nullptr);
  // right() is the last pixel inside the widget, hence the width minus one.
  EXPECT_GE(tabs->geometry().right(), tree->viewport()->width() - 1) << "the grid's width";
  // The lesson's helpers on one line, not wrapped in a column as wide as its caption.
  auto* lessons = tabs->findChild<QTableView*>(QStringLiteral("cxGridDBAnwesend"));
  ASSERT_NE(lessons, nullptr);
  for (int column = 0; column < lessons->model()->columnCount(); ++column) {
    const QString text = lessons->model()->index(0, column).data().toString();
    // Hidden and empty columns have no text that could be cut off.
    if (!lessons->isColumnHidden(column) && !text.isEmpty()) {
      EXPECT_GE(lessons->columnWidth(column), lessons->fontMetrics().horizontalAdvance(text))
          << text.toStdString();
    }
  }
  form->hide();
}

TEST_F(AttendanceEntry, AFailingWriteIsNamedAfterTheOthersAreRecorded) {
  // The exception must exist before the trigger that raises it can be created.
  db.execute(QStringLiteral("create exception E_ATTENDANCE_TEST 'Anwesenheit abgelehnt'"));
  // Rejects the insert for Luca alone. He is the middle one of three, so Gina's row shows that the
  // entry goes on after a failure.
  db.execute(QStringLiteral("create trigger T_ATTENDANCE_TEST for KURS_TEILNEHMER_ANWESEND "
                            "before insert as begin if (new.KURS_TEILNEHMER_ID = %1) then "
                            "exception E_ATTENDANCE_TEST; end")
                 .arg(course.teilnehmer[1]));
  open();
  for (const int teilnehmer : course.teilnehmer) tick(teilnehmer);
  enter("09.03.2026", "09:00", "10:00");
  form->sbSet_AnwesendClick();
  EXPECT_THAT(db.rows("select t.ADRESSE_ID from KURS_TEILNEHMER_ANWESEND a join KURS_TEILNEHMER "
                      "t on t.ID = a.KURS_TEILNEHMER_ID order by a.ID"),
              ElementsAre(QString::number(anna), QString::number(gina)));
  // One trainer row for each of the two recorded attendances; the rejected one leaves no helper
  // row behind.
  EXPECT_EQ(db.value("select count(*) from KURS_BETREUER_ANWESEND").toInt(), 2);
  EXPECT_EQ(form->cdsAnwesend->Store().RowCount(), 2);
  ASSERT_EQ(dialogs->texts.size(), 1);
  // Only the beginning is compared, because what follows the name is the database's own error
  // text. The next check looks for the trigger's message in it.
  EXPECT_TRUE(dialogs->texts[0].startsWith(
      QStringLiteral("Für diese Teilnehmer wurde keine Anwesenheit gespeichert:\r\nVerdi Luca: ")))
      << dialogs->texts[0].toStdString();
  EXPECT_TRUE(dialogs->texts[0].contains(QStringLiteral("Anwesenheit abgelehnt")));
  // The ticks are cleared for the failed participant too, so a new attempt means ticking him
  // again.
  EXPECT_THAT(rowsOf(form->cdsTeilnehmer->Store(), {"Eintragen"}), ElementsAre("0", "0", "0"));
}

}  // namespace test_attendance_entry
