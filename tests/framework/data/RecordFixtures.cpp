/*
 * Creates the tables for the persistence tests and maps the record classes onto them. CreateTables
 * hands each DDL statement to the caller's function, so it needs no connection itself.
 * InitSettings switches on audit columns, company binding or caller-supplied keys per class,
 * always after the base class has set its defaults, and Columns pairs column names with members in
 * a list built once.
 */
#include "tests/framework/data/RecordFixtures.h"

namespace recordtest {

void CreateTables(const std::function<void(const QString&)>& execute) {
  execute(QStringLiteral("CREATE GENERATOR G_COMMON_ID"));
  execute(
      QStringLiteral("CREATE TABLE TESTBERUF (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
                     "BEZEICHNUNG VARCHAR(40))"));
  // The constraints drive the tests: VKEY and NUMMER are unique to provoke duplicate keys, and
  // BERUF_ID needs an existing profession. TESTBERUF must already exist for that reference.
  execute(QStringLiteral(
      "CREATE TABLE TESTADRESSE (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
      "INSERTUSER VARCHAR(20), INSERTDATE TIMESTAMP, UPDATEUSER VARCHAR(20), UPDATEDATE TIMESTAMP, "
      "VKEY VARCHAR(20) UNIQUE, NAME VARCHAR(60), BETRAG NUMERIC(15,2), GEBURT DATE, "
      "TERMIN TIMESTAMP, AKTIV SMALLINT, INFO BLOB SUB_TYPE TEXT, "
      "BERUF_ID INTEGER REFERENCES TESTBERUF(ID), NUMMER INTEGER UNIQUE, BILD BLOB SUB_TYPE 0)"));
  execute(QStringLiteral(
      "CREATE TABLE TESTNOTIZ (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
      "TESTADRESSE_ID INTEGER NOT NULL REFERENCES TESTADRESSE(ID), TEXT VARCHAR(100))"));
  execute(
      QStringLiteral("CREATE TABLE TESTLAND (ID VARCHAR(11) NOT NULL PRIMARY KEY, RVS INTEGER, "
                     "NAME VARCHAR(40))"));
  execute(
      QStringLiteral("CREATE TABLE TESTKONTO (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
                     "FIRMAID VARCHAR(10), NAME VARCHAR(40))"));
}

const qdl::ColumnList& TTestBeruf::Columns() const {
  static const qdl::ColumnList columns{{"BEZEICHNUNG", &TTestBeruf::Bezeichnung}};
  return columns;
}

void TTestAdresse::InitSettings() {
  TBase::InitSettings();
  AuditActive = true;
}

const qdl::ColumnList& TTestAdresse::Columns() const {
  // A zero in Beruf_ID or Nummer means no value. Written as NULL it passes the foreign key, and
  // several rows without a number do not collide on the unique NUMMER.
  static const qdl::ColumnList columns{
      {"VKEY", &TTestAdresse::VKey},
      {"NAME", &TTestAdresse::Name},
      {"BETRAG", &TTestAdresse::Betrag},
      {"GEBURT", &TTestAdresse::Geburt},
      {"TERMIN", &TTestAdresse::Termin},
      {"AKTIV", &TTestAdresse::Aktiv},
      {"INFO", &TTestAdresse::Info, qdl::Column::Memo},
      {"BERUF_ID", &TTestAdresse::Beruf_ID, qdl::Column::ZeroAsNull},
      {"NUMMER", &TTestAdresse::Nummer, qdl::Column::ZeroAsNull},
      {"BILD", &TTestAdresse::Bild},
  };
  return columns;
}

TBaseResult TTestAdresse::AfterWrite() {
  ++afterWriteCalls;
  // A set hook replaces the base call, and its result code becomes the result of the step.
  return afterWriteHook ? afterWriteHook() : TBase::AfterWrite();
}

TBaseResult TTestAdresse::CheckDelete() {
  return checkDeleteHook ? checkDeleteHook() : TBase::CheckDelete();
}

const qdl::ColumnList& TTestNotiz::Columns() const {
  static const qdl::ColumnList columns{
      {"TESTADRESSE_ID", &TTestNotiz::TestAdresse_ID},
      {"TEXT", &TTestNotiz::Text},
  };
  return columns;
}

void TTestLand::InitSettings() {
  TBaseAlpha::InitSettings();
  // No key is generated for this class: the test must set IDAlpha before the first write.
  NewIDMode = TNewIDMode::niNone;
}

const qdl::ColumnList& TTestLand::Columns() const {
  static const qdl::ColumnList columns{{"NAME", &TTestLand::Name}};
  return columns;
}

void TTestKonto::InitSettings() {
  TBase::InitSettings();
  FirmaIDActive = true;
}

const qdl::ColumnList& TTestKonto::Columns() const {
  static const qdl::ColumnList columns{{"NAME", &TTestKonto::Name}};
  return columns;
}

}  // namespace recordtest
