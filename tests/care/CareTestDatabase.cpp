/*
 * Sets up the care tests' database from the table definitions of the address and care areas. One
 * registration function feeds both the schema script and the constructor, so a table added there
 * reaches both.
 */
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

// Fills just key and names; use addBillingAddress when a test needs postal or bank data.
int CareDatabase::addAddress(const QString& vkey, const QString& name1, const QString& vorname) {
  const int id = nextID();
  auto insert = connection().prepare(QStringLiteral(
      "insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME) values (:ID, 0, :VKEY, :NAME1, "
      ":VORNAME)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), vkey);
  insert->setParam(QStringLiteral("NAME1"), name1);
  insert->setParam(QStringLiteral("VORNAME"), vorname);
  insert->execute();
  return id;
}

}  // namespace caretest
