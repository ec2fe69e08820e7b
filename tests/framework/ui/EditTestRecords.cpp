/*
 * Maps a test person, its profession and its two detail lists to table columns, and gives the SQL
 * that creates those tables. The person owns one record object per detail list and passes
 * clearing, copying, reading and writing on to them after the base class has done its part. Detail
 * rows take the person's ID through SetMaster. The names in the column lists must match those in
 * schema().
 */
#include "tests/framework/ui/EditTestRecords.h"

namespace edittest {

namespace {

QString ofPerson(int id) { return QStringLiteral("EPERSON_ID = %1").arg(id); }

}  // namespace

const qdl::ColumnList& TEBeruf::Columns() const {
  static const qdl::ColumnList columns{{"BEZEICHNUNG", &TEBeruf::Bezeichnung}};
  return columns;
}

// Without a master the foreign key keeps its value.
void TETelefon::SetMaster(TCustomBase* master) {
  if (master) EPerson_ID = master->ID;
}

const qdl::ColumnList& TETelefon::Columns() const {
  static const qdl::ColumnList columns{{"EPERSON_ID", &TETelefon::EPerson_ID},
                                       {"NUMMER", &TETelefon::Nummer}};
  return columns;
}

void TENotiz::SetMaster(TCustomBase* master) {
  if (master) EPerson_ID = master->ID;
}

void TENotiz::InitSettings() {
  TBaseDetail::InitSettings();
  // ENOTIZ has no SORTKEY column, unlike ETELEFON. Set after the base call so that this value
  // stands.
  UseSortKey = false;
}

const qdl::ColumnList& TENotiz::Columns() const {
  static const qdl::ColumnList columns{{"EPERSON_ID", &TENotiz::EPerson_ID},
                                       {"TEXT", &TENotiz::Text}};
  return columns;
}

// The details take Connection() and not the argument, which is null by default; the base is
// initialised first, so the call is valid here.
TEPerson::TEPerson(db::Connection* connection)
    : TBaseVKey(connection),
      Telefone(qdl::createRecord<TETelefon>(Connection())),
      Notizen(qdl::createRecord<TENotiz>(Connection())) {}

TEPerson::~TEPerson() = default;

void TEPerson::InitSettings() {
  TBaseVKey::InitSettings();
  EditFormClass = QStringLiteral("TfmTestPersonEdit");
}

const qdl::ColumnList& TEPerson::Columns() const {
  // 0 stands for no profession. EBERUF_ID is a foreign key, so a stored 0 would need a row with
  // that ID.
  static const qdl::ColumnList columns{
      {"NAME", &TEPerson::Name},
      {"EBERUF_ID", &TEPerson::EBeruf_ID, qdl::Column::ZeroAsNull},
  };
  return columns;
}

void TEPerson::Clear() {
  TBaseVKey::Clear();
  Telefone->ClearRows();
  Notizen->ClearRows();
}

void TEPerson::PrepareCopy() {
  TBaseVKey::PrepareCopy();
  Telefone->CopyRowsAsNew();
  Notizen->CopyRowsAsNew();
}

void TEPerson::ReadFields() {
  TBaseVKey::ReadFields();
  // The details are found by the ID that the base call has just read, so they can't be loaded
  // earlier.
  if (SkipDetails()) return;
  Telefone->LoadRows(ofPerson(ID));
  Notizen->LoadRows(ofPerson(ID));
}

TBaseResult TEPerson::AfterWrite() {
  // The detail rows reference the person's row, so they follow it. The first code other than bcOK
  // ends the chain and is returned: after a failed phone row the notes aren't tried.
  TBaseResult code = TBaseVKey::AfterWrite();
  if (code == TBaseResult::bcOK) code = Telefone->SaveRows(this);
  if (code == TBaseResult::bcOK) code = Notizen->SaveRows(this);
  return code;
}

QStringList schema() {
  // Referenced tables come first: EBERUF, then EPERSON, then the two detail tables.
  return {
      QStringLiteral("CREATE GENERATOR G_COMMON_ID"),
      QStringLiteral("CREATE TABLE EBERUF (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
                     "VKEY VARCHAR(20) NOT NULL UNIQUE, BEZEICHNUNG VARCHAR(40))"),
      QStringLiteral("CREATE TABLE EPERSON (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
                     "VKEY VARCHAR(20) NOT NULL UNIQUE, NAME VARCHAR(60), "
                     "EBERUF_ID INTEGER REFERENCES EBERUF(ID))"),
      QStringLiteral("CREATE TABLE ETELEFON (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
                     "EPERSON_ID INTEGER NOT NULL REFERENCES EPERSON(ID), "
                     "NUMMER VARCHAR(30) NOT NULL, SORTKEY INTEGER)"),
      // A note "verboten" makes the write of its row fail.
      QStringLiteral("CREATE TABLE ENOTIZ (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
                     "EPERSON_ID INTEGER NOT NULL REFERENCES EPERSON(ID), "
                     "TEXT VARCHAR(100) CHECK (TEXT <> 'verboten'))"),
  };
}

}  // namespace edittest
