// The membership record: its derived columns, its persons and dues saved and deleted with it,
// member numbers, copies and snapshots, and the routines other areas call.

#include "base/uClock.h"
#include "framework/data/uBaseStore.h"
#include "members/MembersService.h"
#include "tests/members/MembersTestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

using memberstest::MembersDatabase;
using testing::ElementsAre;
using testing::IsEmpty;

namespace test_membership_record {

// The tests' fixed today, a Saturday-independent constant: exit dates are compared with it, and an
// exit on this very day already counts as left in the routines tested below.
const QDate kToday(2024, 6, 15);

// One person row for addPerson. Tests fill it by position, so the order of the fields matters: {a,
// 1, {}, 41} is address a as main person, no exit date, member number 41. A number left at 0 asks
// the save to hand one out.
struct Person {
  int address = 0;
  int main = 0;
  QDate left = {};
  int number = 0;
};

// Each test builds records in memory with newMembership or save, writes them, and then mostly
// reads the tables by plain SQL, so that the stored columns are checked and not the values still
// held in the record.
class MembershipsRecord : public testing::Test {
 protected:
  void SetUp() override {
    // Must come before the first save or query that asks for today; noon keeps the time away from
    // a change of day.
    qdl::setClock([] { return QDateTime(kToday, QTime(12, 0)); });
    // The second argument is the document language: 1 yields the Italian family texts, while 0 and
    // 2 both yield the German ones.
    german = db.addLanguage("DE", 0);
    italian = db.addLanguage("IT", 1);
    english = db.addLanguage("EN", 2);
  }
  // The clock is set through a free function and outlives the fixture, so it has to be cleared or
  // the next test would still see the fixed date.
  void TearDown() override { qdl::setClock(nullptr); }

  // Adds the row to the detail set in memory only; it reaches the database with the WriteData of
  // the membership.
  static void addPerson(TMitgliedschaft& membership, const Person& person) {
    TMitgliedschaft_Adresse& row = *membership.Adressen;
    // Field values belong between NewRow and PostRow, which opens and closes the row they are
    // written to.
    row.NewRow();
    row.ADRESSE_ID = person.address;
    row.HAUPTADRESSE = person.main;
    row.AUSTRITTSDATUM = person.left;
    row.MITGLIEDSNUMMER = person.number;
    row.PostRow();
  }
  // The period is the full calendar year with the due date on 28 February: 2024 gives 2024-01-01
  // to 2024-12-31, due 2024-02-28.
  static void addDue(TMitgliedschaft& membership, int year, int paid) {
    TMitgliedschaft_Faelligkeit& due = *membership.Faelligkeiten;
    due.NewRow();
    due.BESCHREIBUNG = QStringLiteral("Mitgliedsbeitrag %1").arg(year);
    due.GUELTIG_VON = QDate(year, 1, 1);
    due.GUELTIG_BIS = QDate(year, 12, 31);
    due.FAELLIGKEITSDATUM = QDate(year, 2, 28);
    due.FAELLIGKEITSBETRAG = 25.5;
    due.BEZAHLT = paid;
    due.PostRow();
  }
  // Builds the record without saving it, so that a test can add dues or set more fields first. The
  // caller owns the result and calls WriteData itself.
  std::unique_ptr<TMitgliedschaft> newMembership(int number, int kind,
                                                 const std::vector<Person>& persons) {
    auto membership = qdl::createRecord<TMitgliedschaft>();
    membership->VKey = QString::number(number);
    membership->ART_MITGLIEDSCHAFT = kind;
    membership->SetModified(true);
    for (const Person& person : persons) addPerson(*membership, person);
    return membership;
  }
  // Saves a new membership and returns its ID.
  int save(int number, int kind, const std::vector<Person>& persons) {
    auto membership = newMembership(number, kind, persons);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns int. After a failed save the test goes on with whatever ID the record
    // holds.
    EXPECT_EQ(membership->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return membership->ID;
  }
  // Reads the stored row back as one text with "|" between the columns and "null" for SQL null,
  // for example "Rossi Gina|Signora|Cara Gina|null". The exit date is the fourth part, which is
  // section index 3. Without a row the result is an empty string.
  QString derived(int id) {
    return db
        .rows(QStringLiteral("select EXPORT_NAMEN, EXPORT_ANREDE, EXPORT_BRIEFANREDE, "
                             "AUSTRITTSDATUM from MITGLIEDSCHAFT where ID = %1")
                  .arg(id))
        .value(0);
  }

  MembersDatabase db;
  // The language IDs are valid only after SetUp. Until then they are 0, the value one test passes
  // on purpose for an address without language.
  int german = 0;
  int italian = 0;
  int english = 0;
};

TEST_F(MembershipsRecord, DerivedNamesAndSalutationsFollowKindLanguageAndMainPerson) {
  const int anna = db.addAddress("ANNA", "Muster", "Anna", german, "Frau", "Liebe Anna");
  const int paul = db.addAddress("PAUL", "Muster", "Paul", german, "Herrn", "Lieber Paul");
  const int gina = db.addAddress("GINA", "Rossi", "Gina", italian, "Signora", "Cara Gina");
  const int tom = db.addAddress("TOM", "Smith", "Tom", english, "Mr", "Dear Tom");
  // Language 0 stands for no language. The person has salutations of its own, so their absence in
  // the result comes from the missing language.
  const int nolang = db.addAddress("NOLANG", "Ohne", "Sprache", 0, "Frau", "Liebe");
  const int noFirst = db.addAddress("NOFIRST", "Firma", "", german, "Firma", "Werte");
  // expected is written in the form derived() returns; within the names column the persons are
  // separated by "\r\n".
  struct Case {
    const char* name;
    int kind;
    std::vector<Person> persons;
    const char* expected;
  };
  // Kind 0 takes the family texts in the main person's language, kind 1 takes the main person's
  // own salutations. The main person's name comes first and the others follow. If it cannot be
  // found, or has no language, its place stays empty: the names begin with "\r\n" and both
  // salutations are empty. With two main persons the earlier one vanishes from the names
  // altogether, so Anna is missing beside Gina.
  const std::vector<Case> cases{
      {"family, German",
       0,
       {{anna, 1}, {paul, 0}},
       "Muster Anna\r\nMuster Paul|An die Familie|Sehr geehrte Familie|null"},
      {"family, document language 1",
       0,
       {{gina, 1}, {paul, 0}},
       "Rossi Gina\r\nMuster Paul|Famiglia|Gentile Famiglia|null"},
      {"family, document language 2",
       0,
       {{tom, 1}},
       "Smith Tom|An die Familie|Sehr geehrte Familie|null"},
      {"single person keeps its own salutations",
       1,
       {{gina, 1}},
       "Rossi Gina|Signora|Cara Gina|null"},
      {"main person without language", 0, {{nolang, 1}, {paul, 0}}, "\r\nMuster Paul|||null"},
      {"no main person", 1, {{anna, 0}, {paul, 0}}, "\r\nMuster Anna\r\nMuster Paul|||null"},
      {"two main persons: the last wins",
       1,
       {{anna, 1}, {gina, 1}, {paul, 0}},
       "Rossi Gina\r\nMuster Paul|Signora|Cara Gina|null"},
      {"no first name keeps the blank", 1, {{noFirst, 1}}, "Firma |Firma|Werte|null"},
      {"no persons", 0, {}, "|||null"},
  };
  // The cases share one database and their memberships pile up in it, so each gets its own number,
  // 1 to 9; derived() then picks the row by ID.
  int number = 1;
  for (const Case& c : cases) {
    // Adds the case name to a failure, which would otherwise show only the line inside the loop.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(derived(save(number++, c.kind, c.persons)), QString::fromUtf8(c.expected));
  }
}

TEST_F(MembershipsRecord, ExitDateIsTheLatestOnlyWhenEveryPersonHasLeft) {
  const int a = db.addAddress("A", "A", "a", german);
  const int b = db.addAddress("B", "B", "b", german);
  const int c = db.addAddress("C", "C", "c", german);
  // Persons a and c have left but b has no exit date, so the membership is still open and its own
  // exit date must stay null.
  const int two = save(1, 0, {{a, 1, QDate(2020, 5, 1)}, {b, 0}, {c, 0, QDate(2021, 1, 1)}});
  // The latest date sits in the middle row, so taking the first or the last person's date would
  // fail: of 2020-05-01, 2022-03-03 and 2021-01-01 the second one is expected.
  const int three =
      save(2, 0, {{a, 1, QDate(2020, 5, 1)}, {b, 0, QDate(2022, 3, 3)}, {c, 0, QDate(2021, 1, 1)}});
  EXPECT_EQ(derived(two).section('|', 3), QStringLiteral("null"));
  EXPECT_EQ(derived(three).section('|', 3), QStringLiteral("2022-03-03"));
}

TEST_F(MembershipsRecord, PersonsAndDuesAreSavedReadAndDeletedWithTheMembership) {
  const int a = db.addAddress("A", "A", "a", german);
  const int b = db.addAddress("B", "B", "b", german);
  auto membership = newMembership(7, 0, {{a, 1}, {b, 0}});
  membership->BEZIRK_ID = db.addDistrict("NORD");
  membership->AUFNAHMEDATUM = QDate(2019, 4, 1);
  // Added oldest first, the reverse of the order expected on reading, so the check of row 0 below
  // shows real sorting.
  addDue(*membership, 2023, 1);
  addDue(*membership, 2024, 0);
  ASSERT_EQ(membership->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  // A second record does the reading, so the values must come from the database and not from the
  // object that wrote them.
  auto read = qdl::createRecord<TMitgliedschaft>();
  ASSERT_TRUE(read->FindByID(membership->ID));
  EXPECT_EQ(read->VKey, QStringLiteral("7"));
  EXPECT_EQ(read->AUFNAHMEDATUM, QDate(2019, 4, 1));
  // ASSERT, because the following lines move to a row and read it, which makes sense only if the
  // rows exist.
  ASSERT_EQ(read->Adressen->GetRowCount(), 2);
  ASSERT_EQ(read->Faelligkeiten->GetRowCount(), 2);
  read->Faelligkeiten->GotoRow(0);  // newest period first
  EXPECT_EQ(read->Faelligkeiten->GUELTIG_VON, QDate(2024, 1, 1));
  // A null column arrives in the record as an empty string; the query below shows that the reverse
  // holds too, since unset fields are stored as null and not as empty text.
  EXPECT_EQ(read->Faelligkeiten->KONTEN_ID_AKTIVAQUARN, QString());
  EXPECT_THAT(db.rows("select KONTEN_ID_AKTIVAQUARN, DOKID from MITGLIEDSCHAFT_FAELLIGKEIT"),
              ElementsAre("null|", "null|"));

  // The membership refuses a delete by condition. This condition would match each row, so the
  // count of 1 afterwards proves that nothing was deleted.
  EXPECT_EQ(read->DeleteWhere(QStringLiteral("1 = 1")), TBaseResult::bcUnknownError);
  EXPECT_EQ(db.value("select count(*) from MITGLIEDSCHAFT").toInt(), 1);
  // Deletes the loaded membership together with its persons and dues; the three queries would
  // reveal orphaned detail rows.
  EXPECT_EQ(read->DeleteData(), TBaseResult::bcOK);
  EXPECT_THAT(db.rows("select ID from MITGLIEDSCHAFT"), IsEmpty());
  EXPECT_THAT(db.rows("select ID from MITGLIEDSCHAFT_ADRESSE"), IsEmpty());
  EXPECT_THAT(db.rows("select ID from MITGLIEDSCHAFT_FAELLIGKEIT"), IsEmpty());
}

TEST_F(MembershipsRecord, NewPersonsTakeTheNextMemberNumbersAndCopiesKeepTheirs) {
  const int a = db.addAddress("A", "A", "a", german);
  const int b = db.addAddress("B", "B", "b", german);
  // The number given here, 41, is kept and becomes the highest in use. The next two persons come
  // without a number and therefore get 42 and 43.
  save(1, 1, {{a, 1, {}, 41}});
  const int id = save(2, 0, {{a, 1}, {b, 0}});
  // Ordered by ID to follow the order in which the rows were written: a gets the lower number, b
  // the next.
  EXPECT_THAT(db.rows(QStringLiteral("select MITGLIEDSNUMMER from MITGLIEDSCHAFT_ADRESSE where "
                                     "MITGLIEDSCHAFT_ID = %1 order by ID")
                          .arg(id)),
              ElementsAre("42", "43"));

  auto copy = qdl::createRecord<TMitgliedschaft>();
  ASSERT_TRUE(copy->FindByID(id));
  // Gives the original one due, so that the copy has something to take along.
  addDue(*copy, 2024, 0);
  ASSERT_EQ(copy->WriteData(), TBaseResult::bcOK);
  // Loads the stored state again before copying, so that the copy starts from persons and dues as
  // they are in the database.
  ASSERT_TRUE(copy->FindByID(id));
  // After PrepareCopy the next WriteData inserts a new membership instead of updating the loaded
  // one; the new ID is checked below.
  copy->PrepareCopy();
  // Numbers 1 and 2 are taken by the memberships saved above.
  copy->VKey = QStringLiteral("3");
  ASSERT_EQ(copy->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_NE(copy->ID, id);
  // The copied persons keep 42 and 43 and do not move on to 44 and 45, so a member number may
  // occur in more than one membership.
  EXPECT_THAT(db.rows(QStringLiteral("select MITGLIEDSNUMMER from MITGLIEDSCHAFT_ADRESSE where "
                                     "MITGLIEDSCHAFT_ID = %1 order by MITGLIEDSNUMMER")
                          .arg(copy->ID)),
              ElementsAre("42", "43"));
  // Counts by the copy's ID only, as the original still has its own due.
  EXPECT_EQ(db.value(QStringLiteral("select count(*) from MITGLIEDSCHAFT_FAELLIGKEIT where "
                                    "MITGLIEDSCHAFT_ID = %1")
                         .arg(copy->ID))
                .toInt(),
            1);
}

TEST_F(MembershipsRecord, AFailingDueWriteLeavesNoPersonAndNoMembership) {
  const int a = db.addAddress("A", "A", "a", german);
  // A Firebird trigger can raise only an exception that already exists, so this statement has to
  // come before the trigger.
  db.execute("create exception E_NO_DUE 'no due'");
  db.execute(
      "create trigger T_NO_DUE for MITGLIEDSCHAFT_FAELLIGKEIT before insert as "
      "begin exception E_NO_DUE; end");
  // The membership and its person are valid; only the due is rejected by the trigger. Empty tables
  // afterwards mean that the whole save is undone as one unit, not just the part that failed.
  auto membership = newMembership(1, 0, {{a, 1}});
  addDue(*membership, 2024, 0);
  EXPECT_NE(membership->WriteData(), TBaseResult::bcOK);
  EXPECT_THAT(db.rows("select ID from MITGLIEDSCHAFT"), IsEmpty());
  EXPECT_THAT(db.rows("select ID from MITGLIEDSCHAFT_ADRESSE"), IsEmpty());
}

TEST_F(MembershipsRecord, AFailingNameQueryFailsTheSaveInsteadOfLosingPersons) {
  const int a = db.addAddress("A", "A", "a", german);
  // The names are built with a query that needs this table. The address is added beforehand, so
  // the save is the first step to meet the missing table.
  db.execute("drop table SPRACHE");
  auto membership = newMembership(1, 0, {{a, 1}});
  EXPECT_NE(membership->WriteData(), TBaseResult::bcOK);
  // A save that ignored the error would leave a membership whose names column lacks its persons.
  EXPECT_THAT(db.rows("select ID from MITGLIEDSCHAFT"), IsEmpty());
}

TEST_F(MembershipsRecord, SnapshotsWriteTheColumnsAsXml) {
  auto membership = newMembership(5, 1, {});
  // No district with ID 3 exists. That does no harm here, because the record is never written to
  // the database.
  membership->BEZIRK_ID = 3;
  membership->AUFNAHMEDATUM = QDate(2020, 1, 2);
  membership->INFO = QStringLiteral("a < b");
  auto store = membership->CreateStore();
  // The snapshot takes its values from the record at this point, and BuildXML then works on the
  // store alone.
  store->AssignFromBase(*membership);
  QStringList lines;
  store->BuildXML(lines);
  const QString xml = lines.join(u'\n');
  EXPECT_EQ(store->ClassName(), QStringLiteral("TMitgliedschaftStore"));
  // One connected text fixes the order of the columns as well as their form: dates in ISO form, a
  // missing date as an empty element, and "<" in a text escaped as "&lt;".
  EXPECT_THAT(xml.toStdString(), testing::HasSubstr("<AUFNAHMEDATUM>2020-01-02</AUFNAHMEDATUM>\n"
                                                    "<AUSTRITTSDATUM></AUSTRITTSDATUM>\n"
                                                    "<BEZIRK_ID>3</BEZIRK_ID>\n"
                                                    "<INFO>a &lt; b</INFO>\n"
                                                    "<ART_MITGLIEDSCHAFT>1</ART_MITGLIEDSCHAFT>"));

  TMitgliedschaft_Adresse& person = *membership->Adressen;
  person.NewRow();
  // The row is not posted; the snapshot is taken from the row while it is still being edited.
  person.IS_DRUCKMITGLIEDSKARTE = true;
  auto row = person.CreateStore();
  row->AssignFromBase(person);
  // Empties the list so that the check below sees only the lines of the person.
  lines.clear();
  row->BuildXML(lines);
  // contains compares entire list entries, so the element must stand alone on its line without
  // indentation, and the flag must be written as "true", not as 1.
  EXPECT_TRUE(
      lines.contains(QStringLiteral("<IS_DRUCKMITGLIEDSKARTE>true</IS_DRUCKMITGLIEDSKARTE>")))
      << lines.join('\n').toStdString();
}

TEST_F(MembershipsRecord, AdmissionDateGoesToEveryPersonOfAMembershipWithOne) {
  const int a = db.addAddress("A", "A", "a", german);
  const int b = db.addAddress("B", "B", "b", german);
  auto with = newMembership(1, 0, {{a, 1}, {b, 0}});
  with->AUFNAHMEDATUM = QDate(2001, 3, 15);
  ASSERT_EQ(with->WriteData(), TBaseResult::bcOK);
  // A membership without admission date; its person must be left alone.
  const int without = save(2, 0, {{a, 1}});
  // Puts a different date on the persons first, so the routine has to overwrite existing dates and
  // not merely fill empty ones.
  db.execute(QStringLiteral("update MITGLIEDSCHAFT_ADRESSE set AUFNAHMEDATUM = '2010-01-01' "
                            "where MITGLIEDSCHAFT_ID = %1")
                 .arg(with->ID));
  // Called on a fresh record with nothing loaded: the routine works on the table and not on a
  // current membership.
  qdl::createRecord<TMitgliedschaft>()->CopyAdmissionDateToPersons();
  // The first two values are the persons of the membership with a date, the third is the person of
  // the one without.
  EXPECT_THAT(db.rows(QStringLiteral("select AUFNAHMEDATUM from MITGLIEDSCHAFT_ADRESSE where "
                                     "MITGLIEDSCHAFT_ID in (%1, %2) order by MITGLIEDSCHAFT_ID, ID")
                          .arg(with->ID)
                          .arg(without)),
              ElementsAre("2001-03-15", "2001-03-15", "null"));
}

// ---- the routines other areas call ------------------------------------------------------------

class MembershipsRoutines : public MembershipsRecord {
 protected:
  // A membership of `address` with one due of the period, and the membership's exit date.
  void addMembership(int address, const QDate& from, const QDate& to, int paid,
                     const QDate& left = {}) {
    // The exit date goes to the only person, and the save derives the membership's exit date from
    // it, as that person is then everyone. The counter gives each membership its own number.
    auto membership = newMembership(++number_, 1, {{address, 1, left}});
    TMitgliedschaft_Faelligkeit& due = *membership->Faelligkeiten;
    due.NewRow();
    due.BESCHREIBUNG = QStringLiteral("Beitrag");
    due.GUELTIG_VON = from;
    due.GUELTIG_BIS = to;
    due.BEZAHLT = paid;
    due.PostRow();
    // ASSERT is possible here because the function returns void, but it leaves only this helper;
    // the calling test continues.
    ASSERT_EQ(membership->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  }

  // Increased before use, so the first membership of a test is number 1.
  int number_ = 0;
};

TEST_F(MembershipsRoutines, FeePaidLooksAtPaidDuesOfTheCalendarYearOfActiveMemberships) {
  const int paid = db.addAddress("PAID", "P", "p", german);
  const int leftToday = db.addAddress("TODAY", "T", "t", german);
  const int split = db.addAddress("SPLIT", "S", "s", german);
  const int twice = db.addAddress("TWICE", "W", "w", german);
  const int unpaid = db.addAddress("UNPAID", "U", "u", german);
  addMembership(paid, QDate(2024, 1, 1), QDate(2024, 12, 31), 1);
  // Paid for the full year, but the exit is today, so the membership no longer counts as active
  // and the answer is no.
  addMembership(leftToday, QDate(2024, 1, 1), QDate(2024, 12, 31), 1, kToday);
  // The period touches 2023 and 2024 but fills neither, so it counts as paid for neither of the
  // two years.
  addMembership(split, QDate(2023, 7, 1), QDate(2024, 6, 30), 1);
  // The same address has an unpaid and a paid membership for 2024; one paid due is enough.
  addMembership(twice, QDate(2024, 1, 1), QDate(2024, 12, 31), 0);
  addMembership(twice, QDate(2024, 1, 1), QDate(2024, 12, 31), 1);
  addMembership(unpaid, QDate(2024, 1, 1), QDate(2024, 12, 31), 0);
  EXPECT_TRUE(IsMembershipFeePaid(paid, 2024));
  EXPECT_FALSE(IsMembershipFeePaid(paid, 2023));
  EXPECT_FALSE(IsMembershipFeePaid(leftToday, 2024));
  EXPECT_FALSE(IsMembershipFeePaid(split, 2024));
  EXPECT_FALSE(IsMembershipFeePaid(split, 2023));
  EXPECT_TRUE(IsMembershipFeePaid(twice, 2024));
  EXPECT_FALSE(IsMembershipFeePaid(unpaid, 2024));
}

TEST_F(MembershipsRoutines, ActiveMemberNeedsAnExitAfterToday) {
  const int tomorrow = db.addAddress("TOMORROW", "T", "t", german);
  const int today = db.addAddress("TODAY", "D", "d", german);
  const int open = db.addAddress("OPEN", "O", "o", german);
  // An address without a membership; the answer must be no and not an error.
  const int none = db.addAddress("NONE", "N", "n", german);
  // The exit must lie strictly after today: with 15 June as today, an exit on the 16th is still
  // active and one on the 15th is not. No exit date means active.
  addMembership(tomorrow, QDate(2024, 1, 1), QDate(2024, 12, 31), 0, kToday.addDays(1));
  addMembership(today, QDate(2024, 1, 1), QDate(2024, 12, 31), 0, kToday);
  addMembership(open, QDate(2024, 1, 1), QDate(2024, 12, 31), 0);
  EXPECT_TRUE(IsActiveMember(tomorrow));
  EXPECT_FALSE(IsActiveMember(today));
  EXPECT_TRUE(IsActiveMember(open));
  EXPECT_FALSE(IsActiveMember(none));
}

TEST_F(MembershipsRoutines, AFailingQueryRaisesInsteadOfAnsweringNo) {
  // The tables go one at a time, so the first throw comes from the missing dues and the second
  // from the missing persons. The addresses need not exist, since the query fails before it could
  // find anything. An answer of false would look just like an unpaid fee.
  db.execute("drop table MITGLIEDSCHAFT_FAELLIGKEIT");
  EXPECT_THROW(IsMembershipFeePaid(1, 2024), db::SqlError);
  db.execute("drop table MITGLIEDSCHAFT_ADRESSE");
  EXPECT_THROW(IsActiveMember(1), db::SqlError);
}

TEST_F(MembershipsRoutines, DuesYearFilterMatchesOnlyTheWholeCalendarYear) {
  // Filled beforehand to show that year 0 clears the text instead of leaving the old condition in
  // place.
  QString condition = QStringLiteral("old");
  GetDuesYearFilter(0, condition);
  EXPECT_TRUE(condition.isEmpty());
  GetDuesYearFilter(2024, condition);
  EXPECT_EQ(condition, QStringLiteral("MITGLIEDSCHAFT_FAELLIGKEIT.GUELTIG_VON = '1.1.2024' and "
                                      "MITGLIEDSCHAFT_FAELLIGKEIT.GUELTIG_BIS = '31.12.2024'"));
  const int a = db.addAddress("A", "A", "a", german);
  addMembership(a, QDate(2024, 1, 1), QDate(2024, 12, 31), 0);
  // Starts one day late, on 2 January, and must not match although its end is right.
  addMembership(a, QDate(2024, 1, 2), QDate(2024, 12, 31), 0);
  // Runs the condition on the database, which proves that Firebird reads the day.month.year
  // literals as meant.
  EXPECT_THAT(db.rows("select GUELTIG_VON from MITGLIEDSCHAFT_FAELLIGKEIT where " + condition),
              ElementsAre("2024-01-01T00:00:00.000"));
}

}  // namespace test_membership_record
