/*
 * Sets up the district record and describes its table to the schema registry. The record takes its
 * general behaviour from its base and adds one column, which Columns() and the final create script
 * must both name.
 */
#include "addresses/uBezirk.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

// UK_BEZIRK refuses a second district with the same VKEY, and a key has room for 15 characters.
const char* const kBezirkScript = R"(
create table BEZIRK (ID integer not null, RVS integer, VKEY varchar(15) not null,
  INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,
  KONTEN_ID_ERLOESQUARN varchar(14),
  constraint PK_BEZIRK primary key (ID), constraint UK_BEZIRK unique (VKEY));
)";

// A structure step added the revenue account.
const char* const kBezirkOldestScript = R"(
create table BEZIRK (ID integer not null, RVS integer, VKEY varchar(15) not null,
  INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,
  constraint PK_BEZIRK primary key (ID), constraint UK_BEZIRK unique (VKEY));
)";

}  // namespace

void TBezirk::InitSettings() {
  // Runs first, so the values set below replace those of the base.
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmBezirkSearch");
  EditFormClass = QStringLiteral("TfmBezirkEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TBezirk::Columns() const {
  static const qdl::ColumnList columns{
      {"KONTEN_ID_ERLOESQUARN", &TBezirk::KONTEN_ID_ERLOESQUARN, qdl::Column::EmptyAsNull},
  };
  return columns;
}

namespace qdl {

void registerBezirkSchema(TSchemaRegistry& registry) {
  // The final form comes first, the oldest second; a new column belongs in the final script, while
  // the oldest stays as it is.
  registry.AddTable(QStringLiteral("Bezirk"), QString::fromUtf8(kBezirkScript),
                    QString::fromUtf8(kBezirkOldestScript));
}

}  // namespace qdl
