#include "addresses/AddressesService.h"

#include "framework/data/uSchemaRegistry.h"

namespace qdl {

// Each unit registers its own tables in a function of its own.
void registerAddressesSchema(TSchemaRegistry& registry) { static_cast<void>(registry); }

void registerAddressesArea() { registerAddressesSchema(schemaRegistry()); }

}  // namespace qdl
