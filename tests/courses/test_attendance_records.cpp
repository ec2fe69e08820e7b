// The attendance: its helper rows saved, read and deleted with it, keys of 0 and empty dates
// stored as NULL, the trip marks true only where they hold 1, deletion by condition refused, the
// participant kept while attendances name it, the participant lookup record and the view of the
// helper attendances.

#include "courses/CoursesService.h"
#include "tests/courses/AttendanceFixture.h"
#include "tests/courses/CoursesTestDatabase.h"
#include "tests/support/QtPrinting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using coursestest::AttendanceCourse;
using coursestest::AttendanceData;
using coursestest::CoursesDatabase;
using testing::ElementsAre;
using testing::IsEmpty;

namespace test_attendance_records {

// Writes attendances through the record class TKurs_Teilnehmer_Anwesend and checks the outcome
// mostly by SQL on the tables beneath, so that a mistake made alike in saving and loading cannot
// hide. SetUp gives a test one course with Anna as its participant and Luca and Gina as its
// helpers; newAttendance builds an unsaved record on that participant. The tests then store it,
// read it again through fresh records, or delete it, and compare whole rows joined with '|' in
// which NULL reads null. The last test goes the other way: rows made by the fixture are read
// through the joined view.
class AttendanceRecords : public testing::Test {
 protected:
  void SetUp() override {
    qdl::registerCoursesArea();
    anna = data.addPerson("ANNA", "Rossi", "Anna", "Meran");
    luca = data.addPerson("LUCA", "Verdi", "Luca", "Bozen");
    gina = data.addPerson("GINA", "Bianchi", "Gina", "Brixen");
    const int trainer = data.addRole("Trainer");
    // The order of the helpers fixes the indexes used below: course.betreuer[0] is Luca's row on
    // the course and course.betreuer[1] is Gina's. These are keys of KURS_BETREUER, not the person
    // keys luca and gina.
    course = data.addCourse(7, {anna}, {{luca, trainer}, {gina, trainer}});
  }

  // Returns a filled record that is not stored yet; the test has to call WriteData. One helper row
  // is added per entry, so an empty list gives an attendance without helpers, a key given twice
  // gives two rows, and 0 gives a row that names no helper.
  std::unique_ptr<TKurs_Teilnehmer_Anwesend> newAttendance(const std::vector<int>& helpers) {
    auto attendance = qdl::createRecord<TKurs_Teilnehmer_Anwesend>();
    attendance->Reset();
    attendance->VKey = QStringLiteral("Halle");
    attendance->KURS_TEILNEHMER_ID = course.teilnehmer[0];
    attendance->DATUM = QDate(2026, 3, 9);
    // Times are minutes since midnight: 540 is 9 * 60, that is 9:00, and 600 is 10:00.
    attendance->UHRZEIT_VON = 540;
    attendance->UHRZEIT_BIS = 600;
    for (const int helper : helpers) {
      // NewRow starts a row and PostRow finishes it, so the field assignments have to stay between
      // the two calls.
      attendance->Betreuer->NewRow();
      attendance->Betreuer->KURS_BETREUER_ID = helper;
      attendance->Betreuer->KILOMETER = 7.25;
      // IS_KM_RUECKFAHRT is left alone on purpose of the expectations below, which want 1 for the
      // mark set here and 0 for the one not set.
      attendance->Betreuer->IS_KM_HINFAHRT = true;
      attendance->Betreuer->PostRow();
    }
    // The fields were assigned directly, so the record is marked as changed here, before a test
    // writes it.
    attendance->SetModified(true);
    return attendance;
  }
  // The table name is put into the text because SQL takes no parameter for an identifier; callers
  // pass literals.
  int count(const char* table) {
    return db.value(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
  }

  // Must stay above data, which is initialised from it: members are constructed in the order of
  // their declaration.
  CoursesDatabase db;
  AttendanceData data{db};
  int anna = 0;
  int luca = 0;
  int gina = 0;
  AttendanceCourse course;
};

TEST_F(AttendanceRecords, HelperRowsAreSavedWithTheAttendanceAndZeroKeysAndDatesAreNull) {
  // One real helper and one key of 0, so that the stored key and the NULL stand side by side in
  // one result.
  auto attendance = newAttendance({course.betreuer[0], 0});
  ASSERT_EQ(attendance->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  const int id = attendance->ID;
  EXPECT_THAT(db.rows("select VKEY, DATUM, UHRZEIT_VON, UHRZEIT_BIS, ABGERECHNET_TN, "
                      "ABGERECHNET_TN_DATUM, INSERTDATE is not null from KURS_TEILNEHMER_ANWESEND"),
              ElementsAre("Halle|2026-03-09|540|600|0|null|true"));
  // Subtracting the attendance's key turns the reference into 0 whatever key the database gave
  // out; any other number would mean a row attached to the wrong attendance. Ordering by ID keeps
  // the helpers in the order in which they were added.
  EXPECT_THAT(db.rows(QStringLiteral("select KURS_TEILNEHMER_ANWESEND_ID - %1, KURS_BETREUER_ID, "
                                     "ABGERECHNET, ABGERECHNET_DATUM, IS_KM_HINFAHRT, "
                                     "IS_KM_RUECKFAHRT, KILOMETER from KURS_BETREUER_ANWESEND "
                                     "order by ID")
                          .arg(id)),
              ElementsAre(QStringLiteral("0|%1|0|null|1|0|7.25").arg(course.betreuer[0]),
                          "0|null|0|null|1|0|7.25"));

  // Without a participant: NULL, and read back as 0; a NULL trip mark and one of 2 read false.
  ASSERT_TRUE(attendance->FindByID(id));
  attendance->KURS_TEILNEHMER_ID = 0;
  attendance->SetModified(true);
  ASSERT_EQ(attendance->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_EQ(db.value("select count(*) from KURS_TEILNEHMER_ANWESEND where KURS_TEILNEHMER_ID is "
                     "null")
                .toInt(),
            1);
  // Has no condition, so both helper rows get NULL in one mark and 2 in the other, values the
  // record itself did not write.
  db.execute("update KURS_BETREUER_ANWESEND set IS_KM_HINFAHRT = null, IS_KM_RUECKFAHRT = 2");

  // A second record object, so that the values compared come from the database and not from what
  // the first one still holds.
  auto loaded = qdl::createRecord<TKurs_Teilnehmer_Anwesend>();
  ASSERT_TRUE(loaded->FindByID(id));
  EXPECT_EQ(loaded->KURS_TEILNEHMER_ID, 0);
  EXPECT_EQ(loaded->DATUM, QDate(2026, 3, 9));
  EXPECT_FALSE(loaded->ABGERECHNET_TN_DATUM.isValid());
  ASSERT_EQ(loaded->Betreuer->GetRowCount(), 2);
  loaded->Betreuer->GotoRow(0);
  EXPECT_EQ(loaded->Betreuer->KURS_BETREUER_ID, course.betreuer[0]);
  EXPECT_FALSE(loaded->Betreuer->IS_KM_HINFAHRT);
  EXPECT_FALSE(loaded->Betreuer->IS_KM_RUECKFAHRT);
  EXPECT_EQ(loaded->Betreuer->KILOMETER, 7.25);
  loaded->Betreuer->GotoRow(1);
  EXPECT_EQ(loaded->Betreuer->KURS_BETREUER_ID, 0);

  // Read without its rows: the list stays empty.
  auto lookup = qdl::createRecord<TKurs_Teilnehmer_Anwesend>();
  // Has to be set before FindByID, which is the call that would load the helper rows; two of them
  // are stored at this point.
  lookup->SetSkipDetails(true);
  ASSERT_TRUE(lookup->FindByID(id));
  EXPECT_EQ(lookup->Betreuer->GetRowCount(), 0);
}

TEST_F(AttendanceRecords, AnInformationOfAHundredCharactersIsKept) {
  auto attendance = newAttendance({});
  // The letter is one character but two bytes in UTF-8, so the text is 100 characters and 200
  // bytes long. A limit counted in bytes would cut or refuse it.
  attendance->VKey = QString(100, u'\u00e4');
  ASSERT_EQ(attendance->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_EQ(db.value("select VKEY from KURS_TEILNEHMER_ANWESEND").toString(), attendance->VKey);
}

TEST_F(AttendanceRecords, DeletingTakesTheHelperRowsAndByConditionIsRefused) {
  // The second helper is named twice, so three helper rows have to go with this attendance. The
  // other attendance shares the first helper, which shows that rows are removed by attendance and
  // not by helper.
  auto attendance = newAttendance({course.betreuer[0], course.betreuer[1], course.betreuer[1]});
  ASSERT_EQ(attendance->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto other = newAttendance({course.betreuer[0]});
  ASSERT_EQ(other->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  // The condition would match both attendances; the count after it proves that the refusal came
  // before anything was deleted.
  EXPECT_EQ(attendance->DeleteWhere(QStringLiteral("ID > 0")), TBaseResult::bcUnknownError);
  EXPECT_EQ(count("KURS_TEILNEHMER_ANWESEND"), 2);

  auto record = qdl::createRecord<TKurs_Teilnehmer_Anwesend>();
  ASSERT_TRUE(record->FindByID(attendance->ID));
  ASSERT_EQ(record->DeleteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_THAT(db.rows("select ID from KURS_TEILNEHMER_ANWESEND"),
              ElementsAre(QString::number(other->ID)));
  // Only the other attendance's key may be left; a second value here would be a helper row without
  // its attendance.
  EXPECT_THAT(db.rows("select distinct KURS_TEILNEHMER_ANWESEND_ID from KURS_BETREUER_ANWESEND"),
              ElementsAre(QString::number(other->ID)));
}

TEST_F(AttendanceRecords, ACourseWithAttendancesIsNotDeletedButAHelperTakesItsRows) {
  auto attendance = newAttendance({course.betreuer[0], course.betreuer[1]});
  ASSERT_EQ(attendance->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  auto kurs = qdl::createRecord<TKurs>();
  ASSERT_TRUE(kurs->FindByID(course.kurs));
  EXPECT_EQ(kurs->DeleteData(), TBaseResult::bcForeignKey);
  // One course, one participant and two helpers make 4. The sum shows that the refused deletion
  // left no part of the course removed.
  EXPECT_EQ(count("KURS") + count("KURS_TEILNEHMER") + count("KURS_BETREUER"), 4);
  EXPECT_EQ(count("KURS_BETREUER_ANWESEND"), 2);

  // A helper taken off the course leaves the attendances it was present at.
  ASSERT_TRUE(kurs->FindByID(course.kurs));
  // Takes the first helper out of the record's list only; the database changes with WriteData
  // below, which also has to remove that helper's attendance row.
  kurs->Betreuer->DeleteRow(0);
  kurs->SetModified(true);
  ASSERT_EQ(kurs->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_THAT(db.rows("select KURS_BETREUER_ID from KURS_BETREUER_ANWESEND"),
              ElementsAre(QString::number(course.betreuer[1])));
}

TEST_F(AttendanceRecords, TheParticipantLookupReadsTheRowWithItsNumber) {
  // Sets the fields directly in the table, with values that differ from each other, so that a
  // mixed-up column would show. The number 12 is expected back as the text "12".
  db.execute(QStringLiteral("update KURS_TEILNEHMER set VKEY = 12, UHRZEIT_VON = 600, INFO = "
                            "'Helm' where ID = %1")
                 .arg(course.teilnehmer[0]));
  auto lookup = qdl::createRecord<TKurs_TeilnehmerVkey>();
  ASSERT_TRUE(lookup->FindByID(course.teilnehmer[0]));
  EXPECT_EQ(lookup->VKey, QStringLiteral("12"));
  EXPECT_EQ(lookup->KURS_ID, course.kurs);
  EXPECT_EQ(lookup->ADRESSE_ID, anna);
  EXPECT_EQ(lookup->UHRZEIT_VON, 600);
  EXPECT_EQ(lookup->INFO, QStringLiteral("Helm"));
}

TEST_F(AttendanceRecords, TheViewJoinsEachHelperRowWithItsAttendanceCourseAndPersons) {
  const int billed = data.addAttendance(course.teilnehmer[0], QDate(2026, 3, 9), 540, 600,
                                        {course.betreuer[1]}, 1);
  // Entered second but dated a week earlier, so the expected order, 2 March before 9 March, can
  // only come from the order clause and not from the order of insertion.
  data.addAttendance(course.teilnehmer[0], QDate(2026, 3, 2), 600, 660, {course.betreuer[0]});
  db.execute(QStringLiteral("update KURS_BETREUER_ANWESEND set ABGERECHNET = 1, "
                            "ABGERECHNET_DATUM = '2026-05-01' where KURS_TEILNEHMER_ANWESEND_ID "
                            "= %1")
                 .arg(billed));

  auto view = qdl::createRecord<TKurs_betreuer_anwesendView>();
  QStringList rows;
  // Open already stands on the first row when it returns true, so the body runs before Next is
  // called; an empty result skips the loop.
  for (bool found = view->Open({}, QStringLiteral("order by Kurs_teilnehmer_anwesend.Datum"));
       found; found = view->Next()) {
    // An invalid date turns into an empty text, which is why the unbilled row shows "0||" in both
    // places. The view's own key is not predictable, so only its being above 0 is compared, as the
    // closing 1.
    rows << QStringList{QString::number(view->KURS),
                        view->SEMINARORT,
                        view->DATUM.toString(Qt::ISODate),
                        QString::number(view->UHRZEIT_VON),
                        QString::number(view->UHRZEIT_BIS),
                        QString::number(view->TN_ANGERECHNET),
                        view->TN_ABGERECHNET_DATUM.toString(Qt::ISODate),
                        view->TN_VKEY + ' ' + view->TN_NAME1 + ' ' + view->TN_VORNAME + ' ' +
                            view->TN_ORT,
                        view->BT_VKEY + ' ' + view->BT_NAME1 + ' ' + view->BT_VORNAME + ' ' +
                            view->BT_ORT,
                        QString::number(view->BT_ANGERECHNET),
                        view->BT_ABGERECHNET_DATUM.toString(Qt::ISODate),
                        QString::number(view->IS_KM_HINFAHRT),
                        QString::number(view->IS_KM_RUECKFAHRT),
                        QString::number(view->KILOMETER),
                        QString::number(view->IDAlpha.toInt() > 0)}
                .join('|');
  }
  view->Close();
  EXPECT_THAT(rows, ElementsAre("7|Reithalle|2026-03-02|600|660|0||ANNA Rossi Anna Meran|"
                                "LUCA Verdi Luca Bozen|0||1|0|8|1",
                                "7|Reithalle|2026-03-09|540|600|1|2026-04-30|ANNA Rossi Anna Meran|"
                                "GINA Bianchi Gina Brixen|1|2026-05-01|1|0|8|1"));
}

}  // namespace test_attendance_records
