/*
 * Builds the database that the personnel tests run on and puts address and catalogue rows into it.
 * The constructor hands the base class a function that registers the address and personnel
 * schemas, and both helpers insert by SQL, so rows exist without going through the record classes.
 */
#include "tests/personnel/PersonnelTestDatabase.h"

#include "addresses/AddressesService.h"
#include "framework/data/uSchemaRegistry.h"
#include "personnel/PersonnelService.h"

namespace personneltest {

namespace {

void registerPersonnelTestTables(TSchemaRegistry& registry) {
  qdl::registerAddressesSchema(registry);
  qdl::registerPersonnelSchema(registry);
}

}  // namespace

PersonnelDatabase::PersonnelDatabase()
    : AreaDatabase(QStringLiteral("personnel"), registerPersonnelTestTables) {}

int PersonnelDatabase::addAddress(const QString& vkey, const QString& name1,
                                  const QString& vorname) {
  // The ID is drawn before the insert, so it can be bound into the row and handed back without a
  // query.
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

int PersonnelDatabase::addCatalogueEntry(const QString& table, const QString& vkey,
                                         const QString& description) {
  const int id = nextID();
  // A table name cannot be bound as a parameter, so it becomes part of the statement text.
  auto insert = connection().prepare(
      QStringLiteral("insert into %1 (ID, RVS, VKEY, BESCHREIBUNG_1) values (:ID, 0, :VKEY, :B)")
          .arg(table));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), vkey);
  insert->setParam(QStringLiteral("B"), description);
  insert->execute();
  return id;
}

}  // namespace personneltest
