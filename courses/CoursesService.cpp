#include "courses/CoursesService.h"

#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"

namespace qdl {

// The catalogues come first: the courses refer to them (the centre by a foreign key).
void registerCoursesSchema(TSchemaRegistry& registry) {
  registerKursartSchema(registry);
  registerZentrumSchema(registry);
  registerFunktionSchema(registry);
  registerKursSchema(registry);
}

void registerCoursesArea() {
  registerCoursesSchema(schemaRegistry());
  RecordClassRegistry& records = RecordClassRegistry::Instance();
  records.Register(RecordClass::Of<TKursart>());
  records.Register(RecordClass::Of<TZentrum>());
  records.Register(RecordClass::Of<TFunktion>());
  records.Register(RecordClass::Of<TKurs>());
}

}  // namespace qdl
