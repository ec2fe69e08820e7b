#include "addresses/uSeriendruck_gruppe.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

const char* const kSeriendruckGruppeScript = R"(
create table SERIENDRUCK_GRUPPE (ID integer not null, RVS integer, VKEY varchar(100) not null,
  constraint PK_SERIENDRUCK_GRUPPE primary key (ID));
)";

}  // namespace

void TSeriendruck_gruppe::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmSeriendruck_gruppeSearch");
  EditFormClass = QStringLiteral("TfmSeriendruck_gruppeEdit");
  NumericKey = false;
  AuditActive = false;
  ExtraSearchField.clear();
}

namespace qdl {

void registerSeriendruck_gruppeSchema(TSchemaRegistry& registry) {
  const QString script = QString::fromUtf8(kSeriendruckGruppeScript);
  registry.AddTable(QStringLiteral("Seriendruck_gruppe"), script, script);
}

}  // namespace qdl
