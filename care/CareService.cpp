#include "care/CareService.h"

#include "care/EscortRegistration.h"
#include "care/fTaetigkeitEdit.h"
#include "care/fTaetigkeitSearch.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/uFormClasses.h"

namespace qdl {

void registerCareSchema(TSchemaRegistry& registry) {
  registerTaetigkeitSchema(registry);
  registerEscortSchema(registry);
}

void registerCareParts() {
  registerCareSchema(schemaRegistry());
  RecordClassRegistry::Instance().Register(RecordClass::Of<TTaetigkeit>());

  FormRegistry& forms = FormRegistry::Instance();
  forms.Register(QStringLiteral("TfmTaetigkeitSearch"), &createForm<TfmTaetigkeitSearch>);
  forms.Register(QStringLiteral("TfmTaetigkeitEdit"), &createForm<TfmTaetigkeitEdit>);
  registerEscortClasses();
}

}  // namespace qdl
