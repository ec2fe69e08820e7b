// Employees with their notes and contracts on a real database: one transaction for the employee
// and both lists, references of 0 as NULL, the contract view, and deleting as the foreign keys
// allow it.

#include "personnel/PersonnelService.h"
#include "tests/personnel/PersonnelTestDatabase.h"
#include "tests/personnel/PersonnelTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_personnel_records {

using personneltest::addContract;
using personneltest::addNote;
using personneltest::Contract;
using personneltest::newEmployee;
using testing::ElementsAre;

class PersonnelRecord : public testing::Test {
 protected:
  void SetUp() override {
    anna = db.addAddress(QStringLiteral("ROSSI ANNA"), QStringLiteral("Rossi"),
                         QStringLiteral("Anna"));
    telefon = db.addCatalogueEntry(QStringLiteral("Notizart"), QStringLiteral("TEL"));
    teilzeit = db.addCatalogueEntry(QStringLiteral("Vertragsart"), QStringLiteral("TZ"));
  }
  personneltest::PersonnelDatabase db;
  int anna = 0;
  int telefon = 0;
  int teilzeit = 0;
};

// Empty references and an open end are NULL; the view joins the address and shows the empty
// catalogues as empty keys; a lookup without details leaves both lists empty.
TEST_F(PersonnelRecord, EmployeeWithNotesAndContractsIsSavedReadAndJoined) {
  auto employee = newEmployee(QStringLiteral("ROSSI"), anna);
  addNote(*employee, telefon, QDateTime(QDate(2024, 3, 1), QTime(10, 0)),
          QStringLiteral("Rückruf"));
  addContract(*employee, {QDate(2024, 1, 15),
                          QDate(2024, 2, 1),
                          {},
                          QStringLiteral("Pflege"),
                          QStringLiteral("M-7"),
                          teilzeit});
  ASSERT_EQ(employee->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  EXPECT_THAT(db.rows("select VKEY, ADRESSE_ID, IS_INAKTIV, BEMERKUNG from PERSONAL"),
              ElementsAre(QStringLiteral("ROSSI|%1|0|").arg(anna)));
  EXPECT_THAT(db.rows("select NOTIZART_ID, DATUM, NOTIZ from PERSONAL_NOTIZ"),
              ElementsAre(QStringLiteral("%1|2024-03-01T10:00:00.000|Rückruf").arg(telefon)));
  EXPECT_THAT(
      db.rows("select VERTRAGSART_ID, KATEGORIE_ID, BERUFSBILD_ID, KOSTENGRUPPE_ID, "
              "DATUM, DATUM_VON, DATUM_BIS, MATRIKELNUMMER from PERSONAL_VERTRAG"),
      ElementsAre(
          QStringLiteral("%1|null|null|null|2024-01-15|2024-02-01|null|M-7").arg(teilzeit)));

  auto view = qdl::createRecord<TPersonal_vertragView>();
  ASSERT_TRUE(view->Open(QStringLiteral("Personal.id = %1").arg(employee->ID)));
  EXPECT_EQ(view->PERSONAL_VKEY, "ROSSI");
  EXPECT_EQ(view->VERTRAGSART, "TZ");
  EXPECT_EQ(view->KATEGORIE, QString());
  EXPECT_EQ(view->NAME1, "Rossi");
  EXPECT_EQ(view->VORNAME, "Anna");
  EXPECT_FALSE(view->DATUM_BIS.isValid());
  EXPECT_FALSE(view->Next());
  view->Close();

  auto loaded = qdl::createRecord<TPersonal>();
  ASSERT_TRUE(loaded->FindByID(employee->ID));
  EXPECT_EQ(loaded->NotizList->GetRowCount(), 1);
  ASSERT_EQ(loaded->VertragList->GetRowCount(), 1);
  loaded->VertragList->GotoRow(0);
  EXPECT_EQ(loaded->VertragList->BESCHREIBUNG, "Pflege");

  auto lookup = qdl::createRecord<TPersonal>();
  lookup->SetSkipDetails(true);
  ASSERT_TRUE(lookup->FindByID(employee->ID));
  EXPECT_EQ(lookup->NotizList->GetRowCount(), 0);
  EXPECT_EQ(lookup->VertragList->GetRowCount(), 0);
}

// A note the database refuses (a trigger stands in for any failure) rolls back the employee's
// change and its contracts.
TEST_F(PersonnelRecord, AFailingNoteSaveChangesNothing) {
  auto employee = newEmployee(QStringLiteral("ROSSI"), anna);
  ASSERT_EQ(employee->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  db.execute(QStringLiteral("create exception E_NOTE_TEST 'note refused'"));
  db.execute(
      QStringLiteral("create trigger T_NOTE_TEST for PERSONAL_NOTIZ before insert as begin "
                     "if (new.NOTIZ = 'nein') then exception E_NOTE_TEST; end"));

  auto record = qdl::createRecord<TPersonal>();
  ASSERT_TRUE(record->FindByID(employee->ID));
  record->VKey = QStringLiteral("ROSSI A");
  record->BEMERKUNG = QStringLiteral("geändert");
  record->SetModified(true);
  addContract(*record, {QDate(2024, 1, 15), QDate(2024, 2, 1)});
  addNote(*record, telefon, QDateTime(QDate(2024, 3, 1), QTime()), QStringLiteral("nein"));
  EXPECT_NE(record->WriteData(), TBaseResult::bcOK);

  EXPECT_THAT(db.rows("select VKEY, BEMERKUNG from PERSONAL"), ElementsAre("ROSSI|"));
  EXPECT_EQ(db.value("select count(*) from PERSONAL_VERTRAG").toInt(), 0);
  EXPECT_EQ(db.value("select count(*) from PERSONAL_NOTIZ").toInt(), 0);
}

// The foreign keys refuse an employee with a note or a contract, and the catalogue entry a note
// names; without details the employee goes. Bulk deletion is refused.
TEST_F(PersonnelRecord, DeleteIsRefusedWhileNotesOrContractsNameTheEmployee) {
  struct Case {
    const char* name;
    bool note;
    bool contract;
    TBaseResult expected;
  };
  for (const Case& c : {Case{"note", true, false, TBaseResult::bcForeignKey},
                        Case{"contract", false, true, TBaseResult::bcForeignKey},
                        Case{"none", false, false, TBaseResult::bcOK}}) {
    SCOPED_TRACE(c.name);
    auto employee = newEmployee(QString::fromLatin1(c.name), anna);
    if (c.note) addNote(*employee, telefon, QDateTime(QDate(2024, 3, 1), QTime()), "x");
    if (c.contract) addContract(*employee, {QDate(2024, 1, 15), QDate(2024, 2, 1)});
    ASSERT_EQ(employee->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

    auto record = qdl::createRecord<TPersonal>();
    ASSERT_TRUE(record->FindByID(employee->ID));
    EXPECT_EQ(record->DeleteData(), c.expected);
    const int left = c.expected == TBaseResult::bcOK ? 0 : 1;
    EXPECT_EQ(
        db.value(QStringLiteral("select count(*) from PERSONAL where ID = %1").arg(employee->ID))
            .toInt(),
        left);
    EXPECT_EQ(db.value(QStringLiteral("select count(*) from PERSONAL_NOTIZ where PERSONAL_ID = "
                                      "%1")
                           .arg(employee->ID))
                  .toInt(),
              c.note ? 1 : 0);
  }

  auto kind = qdl::createRecord<TNotizart>();
  ASSERT_TRUE(kind->FindByID(telefon));
  EXPECT_EQ(kind->DeleteData(), TBaseResult::bcForeignKey);

  auto any = qdl::createRecord<TPersonal>();
  EXPECT_EQ(any->DeleteWhere(QStringLiteral("ID > 0")), TBaseResult::bcUnknownError);
  EXPECT_EQ(db.value("select count(*) from PERSONAL").toInt(), 2);
}

// The table needs an address: an employee without one fails in the database.
TEST_F(PersonnelRecord, AnEmployeeWithoutAddressIsNotSaved) {
  auto employee = newEmployee(QStringLiteral("OHNE"), 0);
  EXPECT_NE(employee->WriteData(), TBaseResult::bcOK);
  EXPECT_EQ(db.value("select count(*) from PERSONAL").toInt(), 0);
}

}  // namespace test_personnel_records
