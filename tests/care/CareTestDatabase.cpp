#include "tests/care/CareTestDatabase.h"

#include "addresses/AddressesService.h"
#include "care/CareService.h"
#include "framework/data/uSchemaRegistry.h"

namespace caretest {

namespace {

void registerCareTables(TSchemaRegistry& registry) {
  qdl::registerAddressesSchema(registry);
  qdl::registerCareSchema(registry);
}

}  // namespace

QString careSchemaScript() { return testsupport::areaSchemaScript(registerCareTables); }

CareDatabase::CareDatabase() : AreaDatabase(QStringLiteral("care"), registerCareTables) {}

}  // namespace caretest
