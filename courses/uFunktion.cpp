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

void TFunktion::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmFunktionSearch");
  EditFormClass = QStringLiteral("TfmFunktionEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

// The descriptions are stored as typed, an empty one empty, not NULL.
const qdl::ColumnList& TFunktion::Columns() const {
  static const qdl::ColumnList columns =
      DescriptionColumnsAnd({{"PFERDEWART", &TFunktion::PFERDEWART}});
  return columns;
}

namespace qdl {

void registerFunktionSchema(TSchemaRegistry& registry) {
  const QString script = QString::fromUtf8(kFunktionColumns);
  registry.AddTable(QStringLiteral("Funktion"), script.arg(QStringLiteral(", PFERDEWART smallint")),
                    script.arg(QString()));
}

}  // namespace qdl
