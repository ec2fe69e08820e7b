// The escort record: its positions saved, copied and deleted with it, references of 0 stored as
// NULL, its unique numbers, and the renumbering by year.

#include "care/CareService.h"
#include "tests/care/CareTestDatabase.h"
#include "tests/care/EscortTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using caretest::CareDatabase;
using escorttest::Position;
using escorttest::saveEscort;
using testing::ElementsAre;
using testing::IsEmpty;

namespace test_escort_record {

// Each test works on a database of its own with two addresses, one used as the escorting person
// and one as the driver. Records are stored through the shared helpers and then read back with
// plain SQL, so a check does not rest on the class under test.
class EscortRecord : public testing::Test {
 protected:
  void SetUp() override {
    person = escorttest::addAddress(db, "BP", "Rossi", "Luca", "Bozen");
    driver = escorttest::addAddress(db, "FA", "Verdi", "Anna", "Meran");
  }
  // Gives one text per position with the columns joined by "|", as in "2025-03-17|90|20|0|Schule".
  // Sorting by ID follows the order of saving. An empty info text ends the line with "|", whereas
  // a NULL would read "null".
  QStringList positions(int escortID) {
    return db.rows(QStringLiteral("select DATUM, DAUER, PREIS, STATUS, INFO from "
                                  "BEGLEITDIENST_POSITION where BEGLEITDIENST_ID = %1 order by ID")
                       .arg(escortID));
  }

  CareDatabase db;
  int person = 0;
  int driver = 0;
};

TEST_F(EscortRecord, PositionsAreSavedLoadedAndDeletedWithTheirRecord) {
  const int id =
      saveEscort(1, person, driver, QDate(2025, 3, 15), 2025, 1,
                 {{QDate(2025, 3, 17), 90, 20, 0, "Schule"}, {QDate(2025, 3, 18), 45, 18}});
  EXPECT_THAT(positions(id), ElementsAre("2025-03-17|90|20|0|Schule", "2025-03-18|45|18|0|"));

  auto record = qdl::createRecord<TBegleitdienst>();
  ASSERT_TRUE(record->FindByID(id));
  EXPECT_EQ(record->Positionen->GetRowCount(), 2);
  // Deleting by condition is refused for escorts, even though the condition matches. The record
  // must still be there for DeleteData, which takes the positions along.
  EXPECT_EQ(record->DeleteWhere(QStringLiteral("ID > 0")), TBaseResult::bcUnknownError);
  EXPECT_EQ(db.value("select count(*) from BEGLEITDIENST").toInt(), 1);

  EXPECT_EQ(record->DeleteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_THAT(db.rows("select ID from BEGLEITDIENST"), IsEmpty());
  EXPECT_THAT(db.rows("select ID from BEGLEITDIENST_POSITION"), IsEmpty());
}

TEST_F(EscortRecord, ACopyTakesThePositionsAsNewRows) {
  const int id = saveEscort(1, person, driver, QDate(2025, 3, 15), 2025, 1,
                            {{QDate(2025, 3, 17), 90, 20}, {QDate(2025, 3, 18), 45, 18}});
  auto record = qdl::createRecord<TBegleitdienst>();
  ASSERT_TRUE(record->FindByID(id));
  // Turns the loaded record into a new one that still holds the positions. Running number and
  // number of the year must then be changed, as both are unique and the copy would otherwise be
  // refused with bcDoubleKey.
  record->PrepareCopy();
  record->VKey = QStringLiteral("2");
  record->NUMMER = 2;
  record->SetModified(true);
  ASSERT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  ASSERT_NE(record->ID, id);
  EXPECT_EQ(positions(record->ID), positions(id));
  // Two originals plus two copies. A count of 2 would mean the positions had been moved to the
  // copy instead of added.
  EXPECT_EQ(db.value("select count(*) from BEGLEITDIENST_POSITION").toInt(), 4);
}

TEST_F(EscortRecord, ReferencesOfZeroAndAMissingNumberAreStoredAsNull) {
  // Zeros and an invalid date stand for "not set". References, start date, year and number must
  // arrive as NULL, while ART_ANSTELLUNG is a plain value and keeps its 0.
  const int id = saveEscort(1, 0, 0, QDate(), 0, 0);
  EXPECT_THAT(db.rows(QStringLiteral("select ADRESSE_ID, ADRESSE_ID_FAHRER, INSTITUTION_ID, "
                                     "DATUM_VON, JAHR, NUMMER, ART_ANSTELLUNG from BEGLEITDIENST "
                                     "where ID = %1")
                          .arg(id)),
              ElementsAre("null|null|null|null|null|null|0"));
  // A second record without year and number saves beside it.
  saveEscort(2, 0, 0, QDate(), 0, 0);
  const int institution = escorttest::addInstitution(db, "Werkstatt");
  auto record = qdl::createRecord<TBegleitdienst>();
  ASSERT_TRUE(record->FindByID(id));
  // The counterpart to the zeros: a real reference must be written as it is when an existing
  // record is changed.
  record->INSTITUTION_ID = institution;
  record->ART_ANSTELLUNG = 2;
  record->SetModified(true);
  ASSERT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_EQ(
      db.value(QStringLiteral("select INSTITUTION_ID from BEGLEITDIENST where ID = %1").arg(id))
          .toInt(),
      institution);
}

TEST_F(EscortRecord, RunningNumberAndNumberOfTheYearAreUnique) {
  saveEscort(1, person, driver, QDate(2025, 3, 15), 2025, 1);
  // Each try breaks one rule only: this one has a free running number but repeats 1 of 2025, the
  // next has a free number of the year but repeats running number 1.
  auto sameYear = escorttest::newEscort(2, person, driver, QDate(2025, 4, 1), 2025, 1);
  EXPECT_EQ(sameYear->WriteData(), TBaseResult::bcDoubleKey);
  auto sameKey = escorttest::newEscort(1, person, driver, QDate(2025, 4, 1), 2025, 2);
  EXPECT_EQ(sameKey->WriteData(), TBaseResult::bcDoubleKey);
  // The number counts within its year, so 1 is free again in 2024. Running number 2 is free too,
  // because the earlier try with it was refused.
  auto otherYear = escorttest::newEscort(2, person, driver, QDate(2024, 4, 1), 2024, 1);
  EXPECT_EQ(otherYear->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto record = qdl::createRecord<TBegleitdienst>();
  // One above the highest stored number of the year, so 1 + 1 = 2. A year without records starts
  // at 1.
  EXPECT_EQ(record->NextNumberOfYear(2025), 2);
  EXPECT_EQ(record->NextNumberOfYear(2023), 1);
}

TEST_F(EscortRecord, DetailsSkippedLeaveTheStoredPositionsAlone) {
  const int id =
      saveEscort(1, person, driver, QDate(2025, 3, 15), 2025, 1, {{QDate(2025, 3, 17), 90, 20}});
  auto record = qdl::createRecord<TBegleitdienst>();
  // Must be set before FindByID, as it decides whether the positions are loaded at all.
  record->SetSkipDetails(true);
  ASSERT_TRUE(record->FindByID(id));
  // The list is empty because it was not loaded. The save below must not take that for deleted
  // positions.
  EXPECT_EQ(record->Positionen->GetRowCount(), 0);
  record->LINIE = QStringLiteral("Neu");
  record->SetModified(true);
  ASSERT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_THAT(positions(id), ElementsAre("2025-03-17|90|20|0|"));
}

// Year and number of each record, by running number.
QStringList numbering(CareDatabase& db) {
  return db.rows("select VKEY, JAHR, NUMMER from BEGLEITDIENST order by VKEY");
}

TEST_F(EscortRecord, RenumberingGivesYearAndNextNumberOnlyWhereMissingOrWrong) {
  struct Row {
    int vkey;
    QDate from;
    int year;
    int number;
  };
  // Running number, start date, stored year and number.
  const std::vector<Row> rows{
      {1, QDate(2024, 2, 1), 2024, 1},   // right: stays
      {2, QDate(2024, 5, 1), 0, 0},      // no number: after 2024/5 of record 3, 2024/6
      {3, QDate(2025, 1, 10), 2024, 5},  // year differs from its start: 2025/8
      {4, QDate(2025, 3, 1), 2025, 7},   // typed number: stays
      {5, QDate(), 2023, 4},             // no start date: keeps its own
      {6, QDate(), 0, 0},                // no start date, no number: stays without
      {7, QDate(2025, 6, 1), 2025, 0},   // 2025/9
  };
  // The rows are stored exactly as listed, wrong year included, so the renumbering meets the
  // faulty data it has to repair.
  for (const Row& row : rows) saveEscort(row.vkey, person, driver, row.from, row.year, row.number);

  auto record = qdl::createRecord<TBegleitdienst>();
  // Records are handled by running number. Record 3 still counts for 2024 when record 2 gets its
  // number, hence 5 + 1 = 6. For 2025 the highest is 7, so record 3 gets 8 and record 7 gets 9.
  const qdl::EscortRenumbering first = FillEscortYearAndNumber(*record);
  EXPECT_EQ(first.Result, TBaseResult::bcOK);
  // Records 2, 3 and 7; those that are right or have no start date are not counted.
  EXPECT_EQ(first.Renumbered, 3);
  const QStringList expected{"1|2024|1", "2|2024|6",    "3|2025|8", "4|2025|7",
                             "5|2023|4", "6|null|null", "7|2025|9"};
  EXPECT_EQ(numbering(db).join(' '), expected.join(' '));

  // A second run must find nothing to do, so operators can repeat it without numbers moving.
  const qdl::EscortRenumbering second = FillEscortYearAndNumber(*record);
  EXPECT_EQ(second.Result, TBaseResult::bcOK);
  EXPECT_EQ(second.Renumbered, 0);
  EXPECT_EQ(numbering(db).join(' '), expected.join(' '));
}

TEST_F(EscortRecord, RenumberingStopsAtAFailedSaveAndNamesTheRecord) {
  saveEscort(1, person, driver, QDate(2024, 2, 1), 0, 0);
  saveEscort(2, person, driver, QDate(2024, 3, 1), 0, 0);
  saveEscort(3, person, driver, QDate(2024, 4, 1), 0, 0);
  db.execute("create exception E_ESCORT_REFUSED 'refused by the fixture'");
  // Only updates are refused, and the trigger comes after the inserts, so all three records exist
  // and the failure falls in the middle of the run.
  db.execute(
      "create trigger T_ESCORT_REFUSE for BEGLEITDIENST before update as begin "
      "if (new.VKEY = 2) then exception E_ESCORT_REFUSED; end");

  auto record = qdl::createRecord<TBegleitdienst>();
  const qdl::EscortRenumbering outcome = FillEscortYearAndNumber(*record);
  EXPECT_EQ(outcome.Result, TBaseResult::bcUnknownError);
  EXPECT_EQ(outcome.FailedVKey, "2");
  EXPECT_EQ(outcome.Renumbered, 1);
  // Each record is saved on its own: the first keeps its new number, the second is refused, and
  // the third is not tried any more.
  EXPECT_THAT(numbering(db), ElementsAre("1|2024|1", "2|null|null", "3|null|null"));
}

}  // namespace test_escort_record
