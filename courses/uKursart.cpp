/*
 * Maps the course type record to the table KURSART and supplies the SQL that creates it.
 * InitSettings sets windows and key handling, Columns ties column names to fields, and
 * registerKursartSchema hands both table scripts to the schema registry.
 */
#include "courses/uKursart.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

// Before the structure steps that add the hour factor (34), the insurance mark (later renamed)
// and the inactive mark.
const char* const kKursartOldest = R"(
create table KURSART (ID integer not null, RVS integer, VKEY varchar(30) not null,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  ABRECHNUNGSART integer, EINHEITEN integer, TYP integer,
  constraint PK_KURSART primary key (ID));
create unique index UK_KURSART on KURSART (VKEY);
)";

// The three columns that the oldest form lacks are nullable, so a row may hold no value in them.
const char* const kKursartFinal = R"(
create table KURSART (ID integer not null, RVS integer, VKEY varchar(30) not null,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  ABRECHNUNGSART integer, EINHEITEN integer, TYP integer, STUNDENFAKTOR smallint,
  IS_SET_VERSICH_VERR smallint, IS_INAKTIV integer,
  constraint PK_KURSART primary key (ID));
create unique index UK_KURSART on KURSART (VKEY);
)";

}  // namespace

void TKursart::InitSettings() {
  // The base settings come first; the assignments below would be overwritten otherwise.
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmKursartSearch");
  EditFormClass = QStringLiteral("TfmKursartEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TKursart::Columns() const {
  using Record = TKursart;
  // Built at the first call and shared by all records: the entries point to members, not to
  // values. VKEY and the audit columns belong to the table but are not listed here.
  static const qdl::ColumnList columns{
      {"ABRECHNUNGSART", &Record::ABRECHNUNGSART},
      {"EINHEITEN", &Record::EINHEITEN},
      {"TYP", &Record::TYP},
      {"STUNDENFAKTOR", &Record::STUNDENFAKTOR},
      {"IS_SET_VERSICH_VERR", &Record::IS_SET_VERSICH_VERR},
      {"IS_INAKTIV", &Record::IS_INAKTIV},
  };
  return columns;
}

namespace qdl {

void registerKursartSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Kursart"), QString::fromUtf8(kKursartFinal),
                    QString::fromUtf8(kKursartOldest));
}

}  // namespace qdl
