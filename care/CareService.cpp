#include "care/CareService.h"

#include "framework/data/uSchemaRegistry.h"

namespace qdl {

void registerCareSchema(TSchemaRegistry& registry) { (void)registry; }

void registerCareParts() { registerCareSchema(schemaRegistry()); }

}  // namespace qdl
