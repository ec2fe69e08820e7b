/*
 * Sets up the property catalogue's record and describes its table to the schema registry. The
 * record builds on the keyed base and its description columns, and adds the inactive flag. That
 * flag is what separates the final create script from the oldest one.
 */
#include "addresses/uEigenschaft.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

// VKEY is required, unique and at most 20 characters long; IS_INAKTIV may be NULL.
const char* const kEigenschaftScript = R"(
create table EIGENSCHAFT (ID integer not null, RVS integer, VKEY varchar(20) not null,
  INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,
  BESCHREIBUNG_1 varchar(100), BESCHREIBUNG_2 varchar(100), BESCHREIBUNG_3 varchar(100),
  BESCHREIBUNG_4 varchar(100), BESCHREIBUNG_5 varchar(100), IS_INAKTIV integer,
  constraint PK_EIGENSCHAFT primary key (ID), constraint UK_EIGENSCHAFT unique (VKEY));
)";

// A structure step added the inactive flag.
const char* const kEigenschaftOldestScript = R"(
create table EIGENSCHAFT (ID integer not null, RVS integer, VKEY varchar(20) not null,
  INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,
  BESCHREIBUNG_1 varchar(100), BESCHREIBUNG_2 varchar(100), BESCHREIBUNG_3 varchar(100),
  BESCHREIBUNG_4 varchar(100), BESCHREIBUNG_5 varchar(100),
  constraint PK_EIGENSCHAFT primary key (ID), constraint UK_EIGENSCHAFT unique (VKEY));
)";

}  // namespace

void TEigenschaft::InitSettings() {
  // The base comes first, so that its values do not overwrite the ones below.
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmEigenschaftSearch");
  EditFormClass = QStringLiteral("TfmEigenschaftEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TEigenschaft::Columns() const {
  // Joined once with the description columns and then shared by all records, as it holds pointers
  // to members.
  static const qdl::ColumnList columns = DescriptionColumnsAnd({
      {"IS_INAKTIV", &TEigenschaft::IS_INAKTIV},
  });
  return columns;
}

namespace qdl {

void registerEigenschaftSchema(TSchemaRegistry& registry) {
  // Final form first, oldest second; exchanging them would pass off the table without IS_INAKTIV
  // as the final one.
  registry.AddTable(QStringLiteral("Eigenschaft"), QString::fromUtf8(kEigenschaftScript),
                    QString::fromUtf8(kEigenschaftOldestScript));
}

}  // namespace qdl
