/*
 * Maps the centre record to the table ZENTRUM and supplies the script that creates it.
 * InitSettings adjusts the base defaults, Columns lists the two fields of its own, and
 * registerZentrumSchema hands over the script.
 */
#include "courses/uZentrum.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

// As structure step 31 creates it: the key as a unique index, audit dates without time.
const char* const kZentrumScript = R"(
create table ZENTRUM (ID integer not null, RVS integer, VKEY varchar(30) not null,
  KOSTEN_PRO_STUNDE double precision, TEXT blob sub_type 1 segment size 80,
  INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,
  constraint PK_ZENTRUM primary key (ID));
create unique index UK_ZENTRUM on ZENTRUM (VKEY);
)";

}  // namespace

void TZentrum::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmZentrumSearch");
  EditFormClass = QStringLiteral("TfmZentrumEdit");
  // VKEY is a varchar(30), so the key is handled as text.
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
  // TEXT is a blob; this entry and the Memo mark in Columns go together.
  AddLobParam(QStringLiteral("TEXT"), qdl::LobType::Clob);
}

const qdl::ColumnList& TZentrum::Columns() const {
  using Record = TZentrum;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"KOSTEN_PRO_STUNDE", &Record::KOSTEN_PRO_STUNDE},
      {"TEXT", &Record::TEXT, Column::Memo},
  };
  return columns;
}

namespace qdl {

void registerZentrumSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Zentrum"), QString::fromUtf8(kZentrumScript));
}

}  // namespace qdl
