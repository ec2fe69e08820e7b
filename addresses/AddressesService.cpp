#include "addresses/AddressesService.h"

#include "addresses/Catalogues.h"
#include "framework/data/uSchemaRegistry.h"

namespace qdl {

// Each unit registers its own tables in a function of its own.
void registerAddressesSchema(TSchemaRegistry& registry) { registerCatalogueSchema(registry); }

void registerAddressesArea() {
  registerAddressesSchema(schemaRegistry());
  registerCatalogueClasses();
}

}  // namespace qdl
