// The course: helpers and participants saved, copied and deleted with it in one transaction,
// references and dates of 0 stored as NULL, the cache without rows, the participant view, and
// the references that keep addresses, course types and roles from deletion.

#include "addresses/AddressesService.h"
#include "courses/CoursesService.h"
#include "tests/courses/CoursesTestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using coursestest::CoursesDatabase;
using testing::ElementsAre;
using testing::IsEmpty;

namespace test_course_records {

// These tests save courses with their helper and participant rows through TKurs and then check the
// tables with plain SQL, so that a mistake in the record's own reading cannot hide one in its
// writing. newCourse builds a course in memory only; nothing reaches the database before
// WriteData, which assigns the ID that the row queries need. Triggers created inside a test make
// one step of a save or delete fail, and the row counts then show whether the whole transaction
// was undone. The fixture supplies three addresses and one role whose keys the rows refer to.
struct Participant {
  int adresse = 0;
  int von = 0;
  int bis = 0;
  QString info = {};
};

// The zero defaults let a test name only what matters to it: {gina} is a helper without role, fee
// or kilometres. A role of 0 is stored as NULL, while a fee of 0 stays 0.
struct Helper {
  int adresse = 0;
  int funktion = 0;
  double preis = 0;
  double km = 0;
};

// Fills a course with the given rows but leaves it unsaved. Type, centre and dates keep their
// defaults; tests that need them set them on the returned course before WriteData.
std::unique_ptr<TKurs> newCourse(int number, const std::vector<Helper>& helpers,
                                 const std::vector<Participant>& participants) {
  auto course = qdl::createRecord<TKurs>();
  course->VKey = QString::number(number);
  course->SEMINARORT = QStringLiteral("Reithalle");
  // Times are minutes since midnight, so these two are stored as 540 and 630.
  course->UHRZEIT_VON = 9 * 60;
  course->UHRZEIT_BIS = 10 * 60 + 30;
  course->EINHEITEN = 10;
  course->PREIS_PRO_EINHEIT = 12.5;
  for (const Helper& helper : helpers) {
    // The row list is one object that shows its current row through its fields. NewRow starts a
    // row, the assignments fill it and PostRow puts it into the list, so each row needs all three
    // steps in this order.
    TKurs_Betreuer& row = *course->Betreuer;
    row.NewRow();
    row.ADRESSE_ID = helper.adresse;
    row.FUNKTION_ID = helper.funktion;
    row.PREIS_PRO_EINHEIT = helper.preis;
    row.KILOMETER = helper.km;
    // Only the outward trip is marked; the return trip keeps its default. The two columns thus
    // read 1 and 0 in the saved rows, and a mix-up between them would show.
    row.IS_KM_HINFAHRT = true;
    row.PostRow();
  }
  for (const Participant& participant : participants) {
    TKurs_Teilnehmer& row = *course->Teilnehmer;
    row.NewRow();
    row.ADRESSE_ID = participant.adresse;
    row.UHRZEIT_VON = participant.von;
    row.UHRZEIT_BIS = participant.bis;
    row.INFO = participant.info;
    row.PostRow();
  }
  course->SetModified(true);
  return course;
}

class CoursesRecord : public testing::Test {
 protected:
  void SetUp() override {
    qdl::registerCoursesArea();
    anna = db.addAddress("ANNA", "Rossi");
    luca = db.addAddress("LUCA", "Verdi");
    gina = db.addAddress("GINA", "Bianchi");
    trainer = db.addRole("Trainer");
  }
  // Returns each row as one text with its columns separated by "|" and NULL written as "null".
  // Ordering by ID keeps the order of insertion. Neither ID nor KURS_ID is selected, so the rows
  // of a copy can be compared directly with those of the original.
  QStringList participants(int course) {
    return db.rows(QStringLiteral("select ADRESSE_ID, ANMELDEFORMULAR, INFO, UHRZEIT_VON, "
                                  "UHRZEIT_BIS, ATTEST_ARZT, VKEY from KURS_TEILNEHMER where "
                                  "KURS_ID = %1 order by ID")
                       .arg(course));
  }
  QStringList helpers(int course) {
    return db.rows(QStringLiteral("select ADRESSE_ID, FUNKTION_ID, PREIS_PRO_EINHEIT, KILOMETER, "
                                  "IS_KM_HINFAHRT, IS_KM_RUECKFAHRT, BETRAG_SONSTIGER_PRO_STUNDE "
                                  "from KURS_BETREUER where KURS_ID = %1 order by ID")
                       .arg(course));
  }
  // The table name becomes part of the statement text, because SQL takes no parameter in that
  // place. The callers pass fixed names.
  int count(const char* table) {
    return db.value(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
  }

  CoursesDatabase db;
  int anna = 0;
  int luca = 0;
  int gina = 0;
  int trainer = 0;
};

TEST_F(CoursesRecord, RowsAreSavedAfterTheCourseAndZeroReferencesAndDatesAreNull) {
  // The third participant has no address. Its row must still be saved, with NULL as the reference,
  // since a stored 0 would point to an address that does not exist.
  auto course = newCourse(1, {{luca, trainer, 30, 12.5}, {gina}},
                          {{anna, 540, 600, "Helm"}, {luca}, {0, 0, 0, {}}});
  ASSERT_EQ(course->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  const int id = course->ID;

  // The unset references and dates come back as NULL, but the empty INFO is stored as an empty
  // text, which is why the expected row ends with a bare "|".
  EXPECT_THAT(db.rows("select VKEY, KURSART_ID, ZENTRUM_ID, BEGINN, ENDE, SEMINARORT, "
                      "UHRZEIT_VON, UHRZEIT_BIS, EINHEITEN, PREIS_PRO_EINHEIT, INFO from KURS"),
              ElementsAre("1|null|null|null|null|Reithalle|540|630|10|12.5|"));
  EXPECT_THAT(helpers(id), ElementsAre(QStringLiteral("%1|%2|30|12.5|1|0|0").arg(luca).arg(trainer),
                                       QStringLiteral("%1|null|0|0|1|0|0").arg(gina)));
  // The participant's number stays as it was: rows of a course do not write it.
  EXPECT_THAT(participants(id),
              ElementsAre(QStringLiteral("%1|0|Helm|540|600|0|null").arg(anna),
                          QStringLiteral("%1|0||0|0|0|null").arg(luca), "null|0||0|0|0|null"));
  // Course, helpers, participants: the keys are drawn in the order of the inserts.
  EXPECT_THAT(db.rows(QStringLiteral("select (select max(ID) from KURS_BETREUER) < (select "
                                     "min(ID) from KURS_TEILNEHMER), (select min(ID) from "
                                     "KURS_BETREUER) > %1 from RDB$DATABASE")
                          .arg(id)),
              ElementsAre("true|true"));

  // A second record reads everything from the database, so values still held by the first one
  // cannot make the checks pass. NULL must come back as 0 for a reference and as an invalid date.
  auto loaded = qdl::createRecord<TKurs>();
  ASSERT_TRUE(loaded->FindByID(id));
  EXPECT_EQ(loaded->KURSART_ID, 0);
  EXPECT_EQ(loaded->ZENTRUM_ID, 0);
  EXPECT_FALSE(loaded->BEGINN.isValid());
  ASSERT_EQ(loaded->Betreuer->GetRowCount(), 2);
  loaded->Betreuer->GotoRow(0);
  EXPECT_TRUE(loaded->Betreuer->IS_KM_HINFAHRT);
  EXPECT_FALSE(loaded->Betreuer->IS_KM_RUECKFAHRT);
  EXPECT_EQ(loaded->Betreuer->KILOMETER, 12.5);
  ASSERT_EQ(loaded->Teilnehmer->GetRowCount(), 3);
  loaded->Teilnehmer->GotoRow(0);
  EXPECT_EQ(loaded->Teilnehmer->INFO, QStringLiteral("Helm"));
  EXPECT_EQ(loaded->Teilnehmer->UHRZEIT_BIS, 600);
}

TEST_F(CoursesRecord, ATripMarkIsTrueOnlyWhereItHoldsOne) {
  auto course = newCourse(1, {{luca}}, {});
  ASSERT_EQ(course->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // Writes values that the record itself does not store. Saving a marked trip writes 1, and both 2
  // and NULL must read as not marked.
  db.execute("update KURS_BETREUER set IS_KM_HINFAHRT = 2, IS_KM_RUECKFAHRT = null");
  auto loaded = qdl::createRecord<TKurs>();
  ASSERT_TRUE(loaded->FindByID(course->ID));
  loaded->Betreuer->GotoRow(0);
  EXPECT_FALSE(loaded->Betreuer->IS_KM_HINFAHRT);
  EXPECT_FALSE(loaded->Betreuer->IS_KM_RUECKFAHRT);
}

TEST_F(CoursesRecord, AFailingParticipantInsertLeavesNothing) {
  db.execute(QStringLiteral("create exception E_COURSE_TEST 'participant refused'"));
  db.execute(
      QStringLiteral("create trigger T_COURSE_TEST for KURS_TEILNEHMER before insert as begin "
                     "if (new.UHRZEIT_VON = 99) then exception E_COURSE_TEST; end"));
  // The value 99 marks the participant that the trigger refuses. By then the course, its helper
  // and the first participant have been inserted, so three empty tables show that all of these
  // were undone together.
  auto course = newCourse(1, {{luca}}, {{anna}, {gina, 99}});
  EXPECT_NE(course->WriteData(), TBaseResult::bcOK);
  EXPECT_EQ(count("KURS"), 0);
  EXPECT_EQ(count("KURS_BETREUER"), 0);
  EXPECT_EQ(count("KURS_TEILNEHMER"), 0);
}

TEST_F(CoursesRecord, ACopyGetsNewRowsAndANewNumberAndLeavesTheOriginalAlone) {
  auto course = newCourse(1, {{luca, trainer, 30}}, {{anna, 540, 600, "a"}, {gina}});
  ASSERT_EQ(course->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  const QStringList originalRows = participants(course->ID) + helpers(course->ID);
  const QStringList originalIDs = db.rows(
      "select ID from KURS_TEILNEHMER union all select ID "
      "from KURS_BETREUER order by 1");

  auto copy = qdl::createRecord<TKurs>();
  ASSERT_TRUE(copy->FindByID(course->ID));
  // Turns the loaded course into a new one: its number becomes "0" and saving it gives it and its
  // rows new keys. The caller must assign the number before saving, here 2, the one after the
  // highest.
  copy->PrepareCopy();
  EXPECT_EQ(copy->VKey, QStringLiteral("0"));
  copy->VKey = QString::number(copy->GetNextNumber());
  copy->SetModified(true);
  ASSERT_EQ(copy->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  EXPECT_NE(copy->ID, course->ID);
  EXPECT_THAT(db.rows("select VKEY from KURS order by VKEY"), ElementsAre("1", "2"));
  EXPECT_EQ(participants(copy->ID) + helpers(copy->ID), originalRows);
  EXPECT_EQ(participants(course->ID) + helpers(course->ID), originalRows);
  // Equal contents alone would also result if the original's rows had been deleted and written
  // again. The unchanged keys show that the copy left them in place.
  EXPECT_EQ(db.rows(QStringLiteral("select ID from KURS_TEILNEHMER where KURS_ID = %1 union all "
                                   "select ID from KURS_BETREUER where KURS_ID = %1 order by 1")
                        .arg(course->ID)),
            originalIDs);
  // Two participants of the original and two of the copy, each with a key of its own.
  EXPECT_EQ(db.value("select count(distinct ID) from KURS_TEILNEHMER").toInt(), 4);
}

TEST_F(CoursesRecord, DeletingTakesTheRowsAlongAndAFailingStepDeletesNothing) {
  // The 99 does nothing during the save; it marks the row that the trigger created further down
  // will refuse to delete. The second course shows that a deletion stays within its own course.
  auto course = newCourse(1, {{luca}}, {{anna}, {gina, 99}});
  ASSERT_EQ(course->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto other = newCourse(2, {{anna}}, {{luca}});
  ASSERT_EQ(other->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  // By condition: refused, nothing deleted.
  EXPECT_EQ(course->DeleteWhere(QStringLiteral("ID > 0")), TBaseResult::bcUnknownError);
  EXPECT_EQ(count("KURS"), 2);

  // The participants go after the helpers; when they cannot, the helpers stay as well.
  db.execute(QStringLiteral("create exception E_COURSE_TEST 'participant kept'"));
  db.execute(
      QStringLiteral("create trigger T_COURSE_TEST for KURS_TEILNEHMER before delete "
                     "as begin if (old.UHRZEIT_VON = 99) then exception E_COURSE_TEST; end"));
  auto record = qdl::createRecord<TKurs>();
  ASSERT_TRUE(record->FindByID(course->ID));
  EXPECT_NE(record->DeleteData(), TBaseResult::bcOK);
  EXPECT_EQ(count("KURS"), 2);
  // One helper in each course, and two participants plus one. The helpers of the first course are
  // deleted before its participants, so their count shows that this finished step was undone too.
  EXPECT_EQ(count("KURS_BETREUER"), 2);
  EXPECT_EQ(count("KURS_TEILNEHMER"), 3);

  // Clears the mark so that the trigger lets the row go. The record is then found again before the
  // second attempt.
  db.execute(QStringLiteral("update KURS_TEILNEHMER set UHRZEIT_VON = 0"));
  ASSERT_TRUE(record->FindByID(course->ID));
  EXPECT_EQ(record->DeleteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_THAT(db.rows("select ID from KURS"), ElementsAre(QString::number(other->ID)));
  EXPECT_THAT(db.rows("select distinct KURS_ID from KURS_TEILNEHMER union select distinct "
                      "KURS_ID from KURS_BETREUER"),
              ElementsAre(QString::number(other->ID)));
}

TEST_F(CoursesRecord, TheCacheFindsACourseWithoutItsRows) {
  auto course = newCourse(7, {{luca}}, {{anna}});
  course->BEGINN = QDate(2025, 3, 1);
  ASSERT_EQ(course->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto buffer = qdl::createBuffer<TKursBuffer>();
  ASSERT_TRUE(buffer->FindByID(course->ID));
  const TKursStore* store = buffer->GetStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->VKey, QStringLiteral("7"));
  EXPECT_EQ(store->Value("BEGINN").toDate(), QDate(2025, 3, 1));
  // The stored course has one helper and one participant, so a count of 0 means that the cache did
  // not load them, not that there were none.
  EXPECT_EQ(buffer->GetRecord().Teilnehmer->GetRowCount(), 0);
  EXPECT_EQ(buffer->GetRecord().Betreuer->GetRowCount(), 0);
  EXPECT_FALSE(buffer->FindByID(course->ID + 1000));
}

TEST_F(CoursesRecord, TheViewListsACourseOncePerAddressAndTimesAndNeedsItsType) {
  const int type = db.addCourseType("Reiten");
  // Anna has three rows, two of them with equal times, which the view must merge into one. Luca's
  // row is kept out by the condition on the address.
  auto spring = newCourse(1, {}, {{anna, 540, 600}, {anna, 540, 600}, {anna, 600, 660}, {luca}});
  spring->KURSART_ID = type;
  spring->BEGINN = QDate(2025, 3, 1);
  ASSERT_EQ(spring->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto winter = newCourse(2, {}, {{anna}});
  winter->KURSART_ID = type;
  // The higher number has the earlier start, so an order by number would differ from the expected
  // order by date.
  winter->BEGINN = QDate(2025, 1, 10);
  ASSERT_EQ(winter->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto untyped = newCourse(3, {}, {{anna}});
  ASSERT_EQ(untyped->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  auto view = qdl::createRecord<TKursTeilnehmerView>();
  QStringList rows;
  const QString condition = QStringLiteral("Kurs_teilnehmer.Adresse_id = %1").arg(anna);
  // Open moves to the first row and returns false when there is none, so the loop body never reads
  // a missing row. The 7 in the order refers to the seventh column of the view's select list, so a
  // change to that list can change the sorting.
  for (bool found = view->Open(condition, QStringLiteral("order by Kurs.Beginn, 7")); found;
       found = view->Next()) {
    // Each arg call fills the lowest marker still open. The call with two texts fills %2 and %3 at
    // once, and the comparison with anna is written as 1 when it holds.
    rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                .arg(view->VKEY)
                .arg(view->SEMINARORT, view->BEGINN.toString(Qt::ISODate))
                .arg(view->ADRESSE_ID == anna)
                .arg(view->UHRZEIT_VON)
                .arg(view->UHRZEIT_BIS)
                .arg(view->KURSART);
  }
  view->Close();
  EXPECT_THAT(rows, ElementsAre("2|Reithalle|2025-01-10|1|0|0|Reiten",
                                "1|Reithalle|2025-03-01|1|540|600|Reiten",
                                "1|Reithalle|2025-03-01|1|600|660|Reiten"));
}

TEST_F(CoursesRecord, NamedAddressesTypesAndRolesAreNotDeleted) {
  const int type = db.addCourseType("Reiten");
  // Luca is named by a helper row and Anna by a participant row, so both kinds of reference to an
  // address are tested, along with those to the role and the type.
  auto course = newCourse(1, {{luca, trainer}}, {{anna}});
  course->KURSART_ID = type;
  ASSERT_EQ(course->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  auto kursart = qdl::createRecord<TKursart>();
  ASSERT_TRUE(kursart->FindByID(type));
  EXPECT_EQ(kursart->DeleteData(), TBaseResult::bcForeignKey);
  auto funktion = qdl::createRecord<TFunktion>();
  ASSERT_TRUE(funktion->FindByID(trainer));
  EXPECT_EQ(funktion->DeleteData(), TBaseResult::bcForeignKey);
  auto adresse = qdl::createRecord<TAdresse>();
  for (const int address : {anna, luca}) {
    ASSERT_TRUE(adresse->FindByID(address));
    EXPECT_EQ(adresse->DeleteData(), TBaseResult::bcForeignKey);
  }
  EXPECT_EQ(count("KURSART") + count("FUNKTION"), 2);

  // Gina is in no row of the course. That her address can be deleted shows that the refusals above
  // come from the references.
  ASSERT_TRUE(adresse->FindByID(gina));
  EXPECT_EQ(adresse->DeleteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
}

}  // namespace test_course_records
