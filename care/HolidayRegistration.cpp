#include "care/HolidayRegistration.h"

#include "care/uFerienturnus.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"

namespace qdl {

void registerHolidaySchema(TSchemaRegistry& registry) { registerFerienturnusSchema(registry); }

void registerHolidayClasses() {
  RecordClassRegistry::Instance().Register(RecordClass::Of<TFerienturnus>());
}

}  // namespace qdl
