/*
 * Enters the holiday turns into the schema, record and form registries and builds their two
 * overview windows. The search and edit windows are registered by name, while the overviews are
 * created by direct calls.
 */
#include "care/HolidayRegistration.h"

#include "care/fFerienturnusEdit.h"
#include "care/fFerienturnus_BetreuerUebersicht.h"
#include "care/fFerienturnus_TeilnehmerUebersicht.h"
#include "care/fFerienturnusSearch.h"
#include "care/uFerienturnus.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/uFormClasses.h"

namespace qdl {

void registerHolidaySchema(TSchemaRegistry& registry) { registerFerienturnusSchema(registry); }

void registerHolidayClasses() {
  RecordClassRegistry::Instance().Register(RecordClass::Of<TFerienturnus>());
  FormRegistry& forms = FormRegistry::Instance();
  // The key must match the name under which the form is requested, so renaming a class means
  // checking this text too.
  forms.Register(QStringLiteral("TfmFerienturnusSearch"), &createForm<TfmFerienturnusSearch>);
  forms.Register(QStringLiteral("TfmFerienturnusEdit"), &createForm<TfmFerienturnusEdit>);
}

// Each call builds a new window without a parent, which the receiver has to take over.
QWidget* createFerienturnus_TeilnehmerUebersicht() {
  return new TfmFerienturnus_TeilnehmerUebersicht;
}

QWidget* createFerienturnus_BetreuerUebersicht() { return new TfmFerienturnus_BetreuerUebersicht; }

}  // namespace qdl
