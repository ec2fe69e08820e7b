/*
 * Builds the keyed test schema and supplies the column mappings and settings of its record
 * classes. SetUp opens a connection, creates the tables and then points the records at that
 * connection; the helpers write rows through short-lived records and hand back their keys.
 * TearDown takes back the process-wide dialog and reconnect handlers.
 */
#include "tests/framework/data/KeyedFixtures.h"

#include "base/uMessageDialogs.h"
#include "framework/sql/uConnectionGuard.h"

namespace keyedtest {

const qdl::ColumnList& TKBeruf::Columns() const {
  static const qdl::ColumnList columns{{"BEZEICHNUNG", &TKBeruf::Bezeichnung}};
  return columns;
}

void TKPerson::InitSettings() {
  TBaseVKey::InitSettings();
  AuditActive = true;
  SearchFormClass = QStringLiteral("TfmKPersonSearch");
  EditFormClass = QStringLiteral("TfmKPersonEdit");
  ExtraSearchField = QStringLiteral("KPERSON.NAME");
  RegisterLookup<TKBeruf>();
}

const qdl::ColumnList& TKPerson::Columns() const {
  // KBERUF_ID references KBERUF, where no row has the key 0. ZeroAsNull therefore stores a person
  // without a profession as NULL instead of breaking the foreign key.
  static const qdl::ColumnList columns{
      {"NAME", &TKPerson::Name},
      {"ORT", &TKPerson::Ort},
      {"KBERUF_ID", &TKPerson::KBeruf_ID, qdl::Column::ZeroAsNull},
  };
  return columns;
}

void TKNummer::InitSettings() {
  TBaseVKey::InitSettings();
  NumericKey = true;
}

const qdl::ColumnList& TKNummer::Columns() const {
  static const qdl::ColumnList columns{{"NAME", &TKNummer::Name}};
  return columns;
}

void KeyedTest::SetUp() {
  connection = database.connect();
  // Referenced tables come first: KBERUF before KPERSON, and KPERSON before its details KNOTIZ and
  // KTELEFON.
  for (const char* sql : {
           "CREATE GENERATOR G_COMMON_ID",
           "CREATE TABLE KBERUF (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
           "VKEY VARCHAR(20) NOT NULL UNIQUE, BEZEICHNUNG VARCHAR(40))",
           "CREATE TABLE KPERSON (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
           "INSERTUSER VARCHAR(20), INSERTDATE TIMESTAMP, UPDATEUSER VARCHAR(20), "
           "UPDATEDATE TIMESTAMP, VKEY VARCHAR(20) NOT NULL UNIQUE, NAME VARCHAR(60), "
           "ORT VARCHAR(40), KBERUF_ID INTEGER REFERENCES KBERUF(ID))",
           "CREATE TABLE KNUMMER (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
           "VKEY VARCHAR(20) NOT NULL, NAME VARCHAR(60))",
           "CREATE TABLE KNOTIZ (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
           "KPERSON_ID INTEGER NOT NULL REFERENCES KPERSON(ID), TEXT VARCHAR(100))",
           "CREATE TABLE KTELEFON (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
           "KPERSON_ID INTEGER NOT NULL REFERENCES KPERSON(ID), NUMMER VARCHAR(30) NOT NULL "
           "UNIQUE, "
           "SORTKEY INTEGER)",
       })
    database.execute(QString::fromUtf8(sql));
  // Only the raw pointer is passed on; the fixture keeps ownership, so records must not be used
  // after the test object is gone.
  testsupport::UseForRecords(connection.get());
}

void KeyedTest::TearDown() {
  qdl::setMessageDialogService(nullptr);
  qdl::setReconnectPrompt(nullptr);
}

int KeyedTest::addPerson(const QString& vkey, const QString& name, int berufId) {
  auto person = qdl::createRecord<TKPerson>();
  person->Clear();
  person->VKey = vkey;
  person->Name = name;
  person->KBeruf_ID = berufId;
  // EXPECT instead of ASSERT, because gtest's fatal assertions cannot be used in a function that
  // returns a value. A failed write is reported, and the test carries on with whatever ID the
  // record holds.
  EXPECT_PRED_FORMAT2(testsupport::recordOk, person->WriteData(), *person);
  return person->ID;
}

int KeyedTest::addBeruf(const QString& vkey, const QString& bezeichnung) {
  auto beruf = qdl::createRecord<TKBeruf>();
  beruf->Clear();
  beruf->VKey = vkey;
  beruf->Bezeichnung = bezeichnung;
  EXPECT_PRED_FORMAT2(testsupport::recordOk, beruf->WriteData(), *beruf);
  return beruf->ID;
}

}  // namespace keyedtest
