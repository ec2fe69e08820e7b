/*
 * Builds the address tables through a callback and gives each AddressDatabase its own connection,
 * on which the record classes work as well. The constructor sets that connection for all records
 * of the process, so two objects must not be in use at once. The destructor takes it back before
 * closing, and queries and addProperty() run on the same connection.
 */
#include "tests/addresses/AddressTestDatabase.h"

#include "addresses/AddressesService.h"
#include "framework/data/uBaseVKey.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"
#include "tests/support/AreaDatabase.h"
#include "tests/support/RecordConfig.h"

namespace addresstest {

namespace {

// The property catalogue as far as the address reads it, for runs without its own unit.
class StandInEigenschaft : public TBaseVKey {
 public:
  using TBaseVKey::TBaseVKey;
  static QString StaticClassName() { return QStringLiteral("TEigenschaft"); }
  QString ClassName() const override { return StaticClassName(); }
};

void build(const testsupport::TestDatabase& database) {
  TSchemaRegistry registry;
  qdl::registerAddressesSchema(registry);
  QString script = QStringLiteral("create generator G_COMMON_ID;\n");
  // LAND and EIGENSCHAFT are made by hand just where the area's schema has none; a second create
  // of the same table would fail.
  if (!registry.FindTable(QStringLiteral("Land")))
    script += QStringLiteral(
        "create table LAND (ID integer not null, RVS integer, VKEY varchar(10) not null, "
        "constraint PK_LAND primary key (ID));\n");
  if (!registry.FindTable(QStringLiteral("Eigenschaft")))
    script += QStringLiteral(
        "create table EIGENSCHAFT (ID integer not null, RVS integer, VKEY varchar(20) not null, "
        "constraint PK_EIGENSCHAFT primary key (ID));\n");
  for (const QString& table : registry.FinalScripts()) script += table + QStringLiteral(";\n");
  // A connection of its own, closed again before the constructor opens the one the test works on.
  auto connection = database.connect();
  for (const QString& statement : qdl::splitSqlScript(script))
    connection->executeImmediate(statement);
  connection->close();
}

}  // namespace

AddressDatabase::AddressDatabase()
    : database_(QStringLiteral("addresses"), build), connection_(database_.connect()) {
  testsupport::UseForRecords(connection_.get());
  auto& classes = qdl::RecordClassRegistry::Instance();
  // The registry outlives this object, so the class is added once; a real TEigenschaft or one from
  // an earlier case stays.
  if (!classes.Find(QStringLiteral("TEigenschaft")))
    classes.Register({StandInEigenschaft::StaticClassName(),
                      [](db::Connection* c) -> std::unique_ptr<TBaseVKey> {
                        return qdl::createRecord<StandInEigenschaft>(c);
                      }});
}

AddressDatabase::~AddressDatabase() {
  BaseConfig.Connection = nullptr;
  connection_->close();
}

QStringList AddressDatabase::rows(const QString& sql) {
  return testsupport::queryRows(*connection_, sql);
}

QVariant AddressDatabase::value(const QString& sql) {
  return testsupport::queryValue(*connection_, sql);
}

int AddressDatabase::addProperty(const QString& vkey) {
  // The key is drawn before the insert, so it can be returned without reading the row back.
  const int id = value(QStringLiteral("select gen_id(G_COMMON_ID, 1) from RDB$DATABASE")).toInt();
  auto insert = connection_->prepare(
      QStringLiteral("insert into EIGENSCHAFT (ID, RVS, VKEY) values (:ID, 0, :VKEY)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), vkey);
  insert->execute();
  return id;
}

}  // namespace addresstest
