#include "care/uInstitution.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

// As structure step 45 creates it: the name unique through an index, not a constraint.
const char* const kInstitutionScript = R"(
create table INSTITUTION (ID integer not null, RVS integer, VKEY varchar(50) not null,
  INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,
  constraint PK_INSTITUTION primary key (ID));
create unique index UK_INSTITUTION on INSTITUTION (VKEY);
)";

}  // namespace

void TInstitution::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmInstitutionSearch");
  EditFormClass = QStringLiteral("TfmInstitutionEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

namespace qdl {

void registerInstitutionSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Institution"), QString::fromUtf8(kInstitutionScript));
}

}  // namespace qdl
