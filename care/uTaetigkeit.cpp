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

QString& TTaetigkeit::Beschreibung(int index) {
  switch (index) {
    case 2:
      return BESCHREIBUNG_2;
    case 3:
      return BESCHREIBUNG_3;
    case 4:
      return BESCHREIBUNG_4;
    case 5:
      return BESCHREIBUNG_5;
    default:
      return BESCHREIBUNG_1;
  }
}

const QString& TTaetigkeit::Beschreibung(int index) const {
  return const_cast<TTaetigkeit*>(this)->Beschreibung(index);
}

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
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"BESCHREIBUNG_1", &Record::BESCHREIBUNG_1, Column::NoFlags, "BESCHREIBUNG[1]"},
      {"BESCHREIBUNG_2", &Record::BESCHREIBUNG_2, Column::NoFlags, "BESCHREIBUNG[2]"},
      {"BESCHREIBUNG_3", &Record::BESCHREIBUNG_3, Column::NoFlags, "BESCHREIBUNG[3]"},
      {"BESCHREIBUNG_4", &Record::BESCHREIBUNG_4, Column::NoFlags, "BESCHREIBUNG[4]"},
      {"BESCHREIBUNG_5", &Record::BESCHREIBUNG_5, Column::NoFlags, "BESCHREIBUNG[5]"},
      {"FARBE", &Record::FARBE},
      {"LOHN", &Record::LOHN},
      {"LOHN_WOCHENENDE", &Record::LOHN_WOCHENENDE},
  };
  return columns;
}

namespace qdl {

void registerTaetigkeitSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Taetigkeit"), QString::fromUtf8(kTaetigkeitFinal),
                    QString::fromUtf8(kTaetigkeitOldest));
}

}  // namespace qdl
