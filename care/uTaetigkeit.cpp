/*
 * Stores the activity types as a catalogue: key and descriptions come from the base classes, while
 * colour and wages are added here. Registration hands over two complete scripts, the final table
 * and the oldest one.
 */
#include "care/uTaetigkeit.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

// Before structure step 19, which adds the weekend wage.
const char* const kTaetigkeitOldest = R"(
create table TAETIGKEIT (ID integer not null, RVS integer, VKEY varchar(50) not null,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  BESCHREIBUNG_1 varchar(100), BESCHREIBUNG_2 varchar(100), BESCHREIBUNG_3 varchar(100),
  BESCHREIBUNG_4 varchar(100), BESCHREIBUNG_5 varchar(100), FARBE integer,
  LOHN double precision,
  constraint PK_TAETIGKEIT primary key (ID));
create unique index UK_TAETIGKEIT on TAETIGKEIT (VKEY);
)";

// Differs from the oldest form only by LOHN_WOCHENENDE. Both scripts are written out in full, so a
// correction to a shared column has to be made in both. The unique index refuses a second activity
// type with the same key.
const char* const kTaetigkeitFinal = R"(
create table TAETIGKEIT (ID integer not null, RVS integer, VKEY varchar(50) not null,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  BESCHREIBUNG_1 varchar(100), BESCHREIBUNG_2 varchar(100), BESCHREIBUNG_3 varchar(100),
  BESCHREIBUNG_4 varchar(100), BESCHREIBUNG_5 varchar(100), FARBE integer,
  LOHN double precision, LOHN_WOCHENENDE double precision,
  constraint PK_TAETIGKEIT primary key (ID));
create unique index UK_TAETIGKEIT on TAETIGKEIT (VKEY);
)";

}  // namespace

void TTaetigkeit::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmTaetigkeitSearch");
  EditFormClass = QStringLiteral("TfmTaetigkeitEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TTaetigkeit::Columns() const {
  using Record = TTaetigkeit;
  // DescriptionColumnsAnd contributes the description columns, so only the catalogue's own are
  // listed. A new column needs its field, an entry here and a place in the final script.
  static const qdl::ColumnList columns = DescriptionColumnsAnd({
      {"FARBE", &Record::FARBE},
      {"LOHN", &Record::LOHN},
      {"LOHN_WOCHENENDE", &Record::LOHN_WOCHENENDE},
  });
  return columns;
}

namespace qdl {

void registerTaetigkeitSchema(TSchemaRegistry& registry) {
  // The final form is the second argument and the oldest the third; exchanged, a new table would
  // lack the weekend wage.
  registry.AddTable(QStringLiteral("Taetigkeit"), QString::fromUtf8(kTaetigkeitFinal),
                    QString::fromUtf8(kTaetigkeitOldest));
}

}  // namespace qdl
