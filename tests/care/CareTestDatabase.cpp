#include "tests/care/CareTestDatabase.h"

#include "addresses/AddressesService.h"
#include "care/CareService.h"
#include "framework/data/uSchemaRegistry.h"
#include "tests/support/RecordConfig.h"

namespace caretest {

QString careSchemaScript() {
  TSchemaRegistry registry;
  RegisterFrameworkSchema(registry);
  qdl::registerAddressesSchema(registry);
  qdl::registerCareSchema(registry);
  QString script = QStringLiteral("create generator G_COMMON_ID;\n");
  if (!registry.FindTable(QStringLiteral("Land")))
    script += QStringLiteral(
        "create table LAND (ID integer not null, RVS integer, VKEY varchar(10) not null, "
        "constraint PK_LAND primary key (ID));\n");
  for (const QString& table : registry.FinalScripts()) script += table + QStringLiteral(";\n");
  script += QStringLiteral("insert into Version (UpdateNumber, UpdateNumberData) values (0, 0);\n");
  return script;
}

namespace {

void buildCareDatabase(const testsupport::TestDatabase& database) {
  auto connection = database.connect();
  for (const QString& statement : qdl::splitSqlScript(careSchemaScript())) {
    if (statement.startsWith(QLatin1String("insert"), Qt::CaseInsensitive)) {
      connection->prepare(statement)->execute();
    } else {
      connection->executeImmediate(statement);
    }
  }
  connection->close();
}

}  // namespace

CareDatabase::CareDatabase()
    : database_(QStringLiteral("care"), buildCareDatabase), connection_(database_.connect()) {
  testsupport::UseForRecords(connection_.get());
}

CareDatabase::~CareDatabase() {
  BaseConfig.Connection = nullptr;
  connection_->close();
}

QStringList queryRows(db::Connection& connection, const QString& sql) {
  auto query = connection.prepare(sql);
  query->open();
  QStringList rows;
  while (query->next()) {
    QStringList values;
    for (int i = 0; i < query->fieldCount(); ++i) {
      const QVariant value = query->value(i);
      values << (value.isNull() ? QStringLiteral("null") : value.toString());
    }
    rows << values.join(u'|');
  }
  query->close();
  return rows;
}

QStringList CareDatabase::rows(const QString& sql) { return queryRows(*connection_, sql); }

QVariant CareDatabase::value(const QString& sql) {
  auto query = connection_->prepare(sql);
  query->open();
  const QVariant result = query->next() ? query->value(0) : QVariant();
  query->close();
  return result;
}

int CareDatabase::nextID() {
  return value(QStringLiteral("select gen_id(G_COMMON_ID, 1) from RDB$DATABASE")).toInt();
}

}  // namespace caretest
