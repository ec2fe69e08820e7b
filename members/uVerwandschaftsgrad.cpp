/*
 * Supplies the table script of the relationship degrees to the schema registry and sets up their
 * record, which names by class the windows that search and edit it.
 */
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

void TVerwandschaftsgrad::InitSettings() {
  // The base settings run first so that the values assigned below are the ones that stay.
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmVerwandschaftsgradSearch");
  EditFormClass = QStringLiteral("TfmVerwandschaftsgradEdit");
  // VKEY is a varchar(30) in the script above, so the keys are text, not numbers.
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

namespace qdl {

void registerVerwandschaftsgradSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Verwandschaftsgrad"),
                    QString::fromUtf8(kVerwandschaftsgradScript));
}

}  // namespace qdl
