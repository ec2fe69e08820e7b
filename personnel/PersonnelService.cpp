#include "personnel/PersonnelService.h"

#include "framework/data/uSchemaRegistry.h"
#include "personnel/PersonnelSchema.h"

namespace qdl {

void registerPersonnelSchema(TSchemaRegistry& registry) { registerPersonnelTables(registry); }

void registerPersonnelArea() { registerPersonnelSchema(schemaRegistry()); }

}  // namespace qdl
