#include "members/uVerwandschaftsgrad.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

// As structure step 10 creates it: the key as a unique index, not a constraint.
const char* const kVerwandschaftsgradScript = R"(
create table VERWANDSCHAFTSGRAD (ID integer not null, RVS integer, VKEY varchar(30) not null,
  BESCHREIBUNG_1 varchar(100) not null, BESCHREIBUNG_2 varchar(100) not null,
  BESCHREIBUNG_3 varchar(100) not null, BESCHREIBUNG_4 varchar(100) not null,
  BESCHREIBUNG_5 varchar(100) not null, INSERTUSER varchar(16), INSERTDATE date,
  UPDATEUSER varchar(16), UPDATEDATE date,
  constraint PK_VERWANDSCHAFTSGRAD primary key (ID));
create unique index UK_VERWANDSCHAFTSGRAD on VERWANDSCHAFTSGRAD (VKEY);
)";

}  // namespace

QString& TVerwandschaftsgrad::Beschreibung(int index) {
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

void TVerwandschaftsgrad::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmVerwandschaftsgradSearch");
  EditFormClass = QStringLiteral("TfmVerwandschaftsgradEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TVerwandschaftsgrad::Columns() const {
  using Record = TVerwandschaftsgrad;
  static const qdl::ColumnList columns{
      {"BESCHREIBUNG_1", &Record::BESCHREIBUNG_1, qdl::Column::NoFlags, "BESCHREIBUNG[1]"},
      {"BESCHREIBUNG_2", &Record::BESCHREIBUNG_2, qdl::Column::NoFlags, "BESCHREIBUNG[2]"},
      {"BESCHREIBUNG_3", &Record::BESCHREIBUNG_3, qdl::Column::NoFlags, "BESCHREIBUNG[3]"},
      {"BESCHREIBUNG_4", &Record::BESCHREIBUNG_4, qdl::Column::NoFlags, "BESCHREIBUNG[4]"},
      {"BESCHREIBUNG_5", &Record::BESCHREIBUNG_5, qdl::Column::NoFlags, "BESCHREIBUNG[5]"},
  };
  return columns;
}

namespace qdl {

void registerVerwandschaftsgradSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Verwandschaftsgrad"),
                    QString::fromUtf8(kVerwandschaftsgradScript));
}

}  // namespace qdl
