/*
 * Registers the care area with the program: its tables in the schema registry, its record classes
 * and its windows by name. The escort and holiday parts bring their own registration functions,
 * which are called from here.
 */
#include "care/CareService.h"

#include "care/EscortRegistration.h"
#include "care/HolidayRegistration.h"
#include "care/fBetreuungEdit.h"
#include "care/fBetreuungPlanungsuebersicht.h"
#include "care/fBetreuungSearch.h"
#include "care/fTaetigkeitEdit.h"
#include "care/fTaetigkeitSearch.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/uFormClasses.h"

namespace qdl {

// The activity types come first: the care cases' rows refer to them.
void registerCareSchema(TSchemaRegistry& registry) {
  registerTaetigkeitSchema(registry);
  registerBetreuungSchema(registry);
  registerEscortSchema(registry);
  registerHolidaySchema(registry);
}

// The schema step is a function of its own that takes the registry as a parameter, so the tables
// can also be registered elsewhere without the records and windows.
void registerCareParts() {
  registerCareSchema(schemaRegistry());
  RecordClassRegistry& records = RecordClassRegistry::Instance();
  records.Register(RecordClass::Of<TTaetigkeit>());
  records.Register(RecordClass::Of<TBetreuung>());

  FormRegistry& forms = FormRegistry::Instance();
  // Windows are registered under their class name as text; the string and the template argument
  // have to be changed together.
  forms.Register(QStringLiteral("TfmTaetigkeitSearch"), &createForm<TfmTaetigkeitSearch>);
  forms.Register(QStringLiteral("TfmTaetigkeitEdit"), &createForm<TfmTaetigkeitEdit>);
  forms.Register(QStringLiteral("TfmBetreuungSearch"), &createForm<TfmBetreuungSearch>);
  forms.Register(QStringLiteral("TfmBetreuungEdit"), &createForm<TfmBetreuungEdit>);
  registerEscortClasses();
  registerHolidayClasses();
}

QWidget* createBetreuungPlanungsuebersicht() { return new TfmBetreuungPlanungsuebersicht; }

}  // namespace qdl
