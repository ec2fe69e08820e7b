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

// In the program's language only: a list of German and Italian names side by side offered
// every group twice. An office that keeps Italian names adds them in "Berufe".
QStringList initialProfessions() {
  return {QStringLiteral("Student/in und unter 25 Jahre"), QStringLiteral("Pensionist/in"),
          QStringLiteral("teilzeitbeschäftigt"), QStringLiteral("als arbeitslos gemeldet")};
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
