#include "addresses/uBeruf.h"

#include "framework/data/uDBStrukturUpdate.h"
#include "framework/data/uSchemaRegistry.h"

namespace {

// As the structure step creates it.
const char* const kBerufScript = R"(
create table BERUF (ID integer not null, RVS integer, VKEY varchar(100) not null,
  INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,
  constraint PK_BERUF primary key (ID), constraint UK_BERUF unique (VKEY));
)";

constexpr int kProfessionsDataStep = 9;

void fillProfessions(TDBStrukturUpdateBase& engine) {
  const TBaseResult result = qdl::insertInitialProfessions(&engine.GetConnection());
  if (result != TBaseResult::bcOK) qdl::logFailedSave(engine, QStringLiteral("TBeruf"), result);
}

}  // namespace

void TBeruf::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmBerufSearch");
  EditFormClass = QStringLiteral("TfmBerufEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

namespace qdl {

QStringList initialProfessions() {
  return {QStringLiteral("Student/in und unter 25 Jahre"),
          QStringLiteral("Studente/ssa e sotto i 25 anni"),
          QStringLiteral("Pensionist/in"),
          QStringLiteral("pensionato/a"),
          QStringLiteral("teilzeitbeschäftigt"),
          QStringLiteral("occupato part-time"),
          QStringLiteral("als arbeitslos gemeldet"),
          QStringLiteral("in disoccupazione")};
}

TBaseResult insertInitialProfessions(db::Connection* connection) {
  auto beruf = createRecord<TBeruf>(connection);
  for (const QString& name : initialProfessions()) {
    beruf->Reset();
    beruf->VKey = name;
    beruf->SetModified(true);
    const TBaseResult result = beruf->WriteData();
    if (result != TBaseResult::bcOK) return result;
  }
  return TBaseResult::bcOK;
}

void registerBerufSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Beruf"), QString::fromUtf8(kBerufScript));
  registry.SetDataStepWork(kProfessionsDataStep, &fillProfessions);
  registry.SetCreationWork(QStringLiteral("Beruf"), &fillProfessions);
}

}  // namespace qdl
