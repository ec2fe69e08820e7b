#include "addresses/uSeriendruck_definition.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

const char* const kSeriendruckDefinitionScript = R"(
create table SERIENDRUCK_DEFINITION (ID integer not null, RVS integer,
  VKEY varchar(100) not null, SQLTEXT blob sub_type 1 segment size 80,
  constraint PK_SERIENDRUCK_DEFINITION primary key (ID));
)";

}  // namespace

void TSeriendruck_definition::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmSeriendruck_definitionSearch");
  EditFormClass = QStringLiteral("TfmSeriendruck_definitionEdit");
  NumericKey = false;
  AuditActive = false;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TSeriendruck_definition::Columns() const {
  static const qdl::ColumnList columns{
      {"SQLTEXT", &TSeriendruck_definition::SQLTEXT, qdl::Column::Memo},
  };
  return columns;
}

TBaseResult TSeriendruck_definition::DeleteWhere(const QString&) {
  return TBaseResult::bcUnknownError;
}

namespace qdl {

void registerSeriendruck_definitionSchema(TSchemaRegistry& registry) {
  const QString script = QString::fromUtf8(kSeriendruckDefinitionScript);
  registry.AddTable(QStringLiteral("Seriendruck_definition"), script, script);
  registry.AddReference(QStringLiteral("Seriendruck_definition"), QStringLiteral("Seriendruck"),
                        QStringLiteral("SERIENDRUCK_DEFINITION_ID"));
}

}  // namespace qdl
