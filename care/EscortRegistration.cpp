/*
 * Enters institutions and the escort service into the program's registries. The schema part adds
 * tables and the numbering step to the registry it is handed, while the class part fills the
 * shared record and form registries. Two further functions build their windows directly, without
 * the form registry.
 */
#include "care/EscortRegistration.h"

#include "care/EscortSteps.h"
#include "care/fBegleitdienstEdit.h"
#include "care/fBegleitdienstSearch.h"
#include "care/fBegleitdienstUebersicht.h"
#include "care/fInstitutionEdit.h"
#include "care/fInstitutionSearch.h"
#include "care/rDruckHonorarnote_Begleitdienst.h"
#include "care/uBegleitdienst.h"
#include "care/uInstitution.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/uFormClasses.h"

namespace qdl {

void registerEscortSchema(TSchemaRegistry& registry) {
  registerInstitutionSchema(registry);
  registerBegleitdienstSchema(registry);
  registerEscortSteps(registry);
}

void registerEscortClasses() {
  RecordClassRegistry& records = RecordClassRegistry::Instance();
  records.Register(RecordClass::Of<TInstitution>());
  records.Register(RecordClass::Of<TBegleitdienst>());

  FormRegistry& forms = FormRegistry::Instance();
  // Each text is a form's key and has to match the name under which the form is requested; what is
  // handed over is the building function, not a finished form.
  forms.Register(QStringLiteral("TfmInstitutionSearch"), &createForm<TfmInstitutionSearch>);
  forms.Register(QStringLiteral("TfmInstitutionEdit"), &createForm<TfmInstitutionEdit>);
  forms.Register(QStringLiteral("TfmBegleitdienstSearch"), &createForm<TfmBegleitdienstSearch>);
  forms.Register(QStringLiteral("TfmBegleitdienstEdit"), &createForm<TfmBegleitdienstEdit>);
}

// The window gets no parent here, so the receiver of the raw pointer has to take charge of it.
QWidget* createBegleitdienstUebersicht() { return new TfmBegleitdienstUebersicht; }

std::unique_ptr<TfmBaseReportStart> createDruckHonorarnote_Begleitdienst() {
  return std::make_unique<TrptDruckHonorarnote_Begleitdienst>();
}

}  // namespace qdl
