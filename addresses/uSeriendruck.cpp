#include "addresses/uSeriendruck.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

const char* const kSeriendruckScript = R"(
create table SERIENDRUCK (ID integer not null, RVS integer, VKEY varchar(100) not null,
  SERIENDRUCK_DEFINITION_ID integer not null, SERIENDRUCK_GRUPPE_ID integer,
  SERIENDRUCK varchar(255),
  constraint PK_SERIENDRUCK primary key (ID));
)";

}  // namespace

void TSeriendruck::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmSeriendruckSearch");
  EditFormClass = QStringLiteral("TfmSeriendruckEdit");
  NumericKey = false;
  AuditActive = false;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TSeriendruck::Columns() const {
  static const qdl::ColumnList columns{
      {"SERIENDRUCK_DEFINITION_ID", &TSeriendruck::SERIENDRUCK_DEFINITION_ID},
      {"SERIENDRUCK_GRUPPE_ID", &TSeriendruck::SERIENDRUCK_GRUPPE_ID},
      {"SERIENDRUCK", &TSeriendruck::SERIENDRUCK},
  };
  return columns;
}

namespace qdl {

void registerSeriendruckSchema(TSchemaRegistry& registry) {
  const QString script = QString::fromUtf8(kSeriendruckScript);
  registry.AddTable(QStringLiteral("Seriendruck"), script, script);
}

}  // namespace qdl
