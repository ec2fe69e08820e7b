#include "addresses/uSendsms.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

// As structure step 93 creates it.
const char* const kSendsmsScript = R"(
create table SENDSMS (ID integer not null, RVS integer, SENDE_DATUM date,
  SENDE_ZEIT varchar(5), NUMMER varchar(50), TEXT varchar(500),
  RESULTTEXT blob sub_type 1 segment size 80,
  INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,
  constraint PK_SENDSMS primary key (ID));
)";

}  // namespace

void TSendsms::InitSettings() {
  TBase::InitSettings();
  AuditActive = true;
}

const qdl::ColumnList& TSendsms::Columns() const {
  static const qdl::ColumnList columns{
      {"SENDE_DATUM", &TSendsms::SENDE_DATUM},
      {"SENDE_ZEIT", &TSendsms::SENDE_ZEIT},
      {"NUMMER", &TSendsms::NUMMER},
      {"TEXT", &TSendsms::TEXT},
      {"RESULTTEXT", &TSendsms::RESULTTEXT, qdl::Column::Memo},
  };
  return columns;
}

namespace qdl {

void registerSendsmsSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Sendsms"), QString::fromUtf8(kSendsmsScript));
}

}  // namespace qdl
