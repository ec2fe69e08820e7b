/*
 * Builds a test database from registered schemas and reads it back as text or single values. The
 * AreaDatabase constructor gives TestDatabase a callback that generates the script and runs it
 * over a short-lived connection, then opens the connection the test keeps. The record classes
 * reach that connection through shared global state, which the destructor resets, so lifetimes of
 * two AreaDatabase objects should not overlap.
 */
#include "tests/support/AreaDatabase.h"

#include "framework/data/uSchemaRegistry.h"
#include "tests/support/RecordConfig.h"

namespace testsupport {

QString areaSchemaScript(const AreaSchemas& areas) {
  TSchemaRegistry registry;
  RegisterFrameworkSchema(registry);
  areas(registry);
  QString script = QStringLiteral("create generator G_COMMON_ID;\n");
  // Asked only after areas() has run, so an area that registers Land itself does not get the table
  // created twice.
  if (!registry.FindTable(QStringLiteral("Land")))
    script += QStringLiteral(
        "create table LAND (ID integer not null, RVS integer, VKEY varchar(10) not null, "
        "constraint PK_LAND primary key (ID));\n");
  for (const QString& table : registry.FinalScripts()) script += table + QStringLiteral(";\n");
  script += QStringLiteral("insert into Version (UpdateNumber, UpdateNumberData) values (0, 0);\n");
  return script;
}

void runSchemaScript(db::Connection& connection, const QString& script) {
  for (const QString& statement : qdl::splitSqlScript(script)) {
    if (statement.startsWith(QLatin1String("insert"), Qt::CaseInsensitive)) {
      connection.prepare(statement)->execute();
    } else {
      connection.executeImmediate(statement);
    }
  }
}

QStringList queryRows(db::Connection& connection, const QString& sql) {
  auto query = connection.prepare(sql);
  query->open();
  QStringList rows;
  while (query->next()) {
    QStringList values;
    for (int i = 0; i < query->fieldCount(); ++i) {
      const QVariant value = query->value(i);
      // A row of 7, NULL and an empty string reads "7|null|", which keeps NULL and empty apart.
      values << (value.isNull() ? QStringLiteral("null") : value.toString());
    }
    rows << values.join(u'|');
  }
  query->close();
  return rows;
}

QVariant queryValue(db::Connection& connection, const QString& sql) {
  auto query = connection.prepare(sql);
  query->open();
  // A null result means either no row or a NULL in the first column.
  const QVariant result = query->next() ? query->value(0) : QVariant();
  query->close();
  return result;
}

AreaDatabase::AreaDatabase(const QString& key, const AreaSchemas& areas)
    : database_(key,
                [areas](const TestDatabase& database) {
                  auto connection = database.connect();
                  runSchemaScript(*connection, areaSchemaScript(areas));
                  connection->close();
                }),
      connection_(database_.connect()) {
  UseForRecords(connection_.get());
}

AreaDatabase::~AreaDatabase() {
  // Cleared before the connection goes, so the global never points at a destroyed object.
  BaseConfig.Connection = nullptr;
  connection_->close();
}

int AreaDatabase::nextID() {
  // RDB$DATABASE holds exactly one row, so the generator advances once per call; a rollback does
  // not take the number back.
  return value(QStringLiteral("select gen_id(G_COMMON_ID, 1) from RDB$DATABASE")).toInt();
}

}  // namespace testsupport
