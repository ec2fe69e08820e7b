#include "courses/uFunktion.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

const char* const kFunktionColumns = R"(
create table FUNKTION (ID integer not null, RVS integer, VKEY varchar(50) not null,
  BESCHREIBUNG_1 varchar(100), BESCHREIBUNG_2 varchar(100), BESCHREIBUNG_3 varchar(100),
  BESCHREIBUNG_4 varchar(100), BESCHREIBUNG_5 varchar(100),
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp%1,
  constraint PK_FUNKTION primary key (ID));
create unique index UK_FUNKTION on FUNKTION (VKEY);
)";

}  // namespace

QString& TFunktion::Beschreibung(int index) {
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

const QString& TFunktion::Beschreibung(int index) const {
  return const_cast<TFunktion*>(this)->Beschreibung(index);
}

void TFunktion::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmFunktionSearch");
  EditFormClass = QStringLiteral("TfmFunktionEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TFunktion::Columns() const {
  using Record = TFunktion;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"BESCHREIBUNG_1", &Record::BESCHREIBUNG_1, Column::NoFlags, "BESCHREIBUNG[1]"},
      {"BESCHREIBUNG_2", &Record::BESCHREIBUNG_2, Column::NoFlags, "BESCHREIBUNG[2]"},
      {"BESCHREIBUNG_3", &Record::BESCHREIBUNG_3, Column::NoFlags, "BESCHREIBUNG[3]"},
      {"BESCHREIBUNG_4", &Record::BESCHREIBUNG_4, Column::NoFlags, "BESCHREIBUNG[4]"},
      {"BESCHREIBUNG_5", &Record::BESCHREIBUNG_5, Column::NoFlags, "BESCHREIBUNG[5]"},
      {"PFERDEWART", &Record::PFERDEWART},
  };
  return columns;
}

namespace qdl {

void registerFunktionSchema(TSchemaRegistry& registry) {
  const QString script = QString::fromUtf8(kFunktionColumns);
  registry.AddTable(QStringLiteral("Funktion"), script.arg(QStringLiteral(", PFERDEWART smallint")),
                    script.arg(QString()));
}

}  // namespace qdl
