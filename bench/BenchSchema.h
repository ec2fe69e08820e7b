#pragma once
// The tables of a benchmark's database: the framework's and those of the areas a benchmark
// names, made in their final form in one go, as a new database is made.

#include "framework/data/uBaseConfig.h"
#include "framework/data/uSchemaRegistry.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>

#include <functional>

namespace bench {

// Also the common generator, and a country table where no area named brings it (the address
// table refers to it).
inline void createBenchSchema(db::Connection& connection,
                              const std::function<void(TSchemaRegistry&)>& registerAreas) {
  TSchemaRegistry registry;
  RegisterFrameworkSchema(registry);
  registerAreas(registry);
  QString script = QStringLiteral("create generator G_COMMON_ID;\n");
  if (!registry.FindTable(QStringLiteral("Land")))
    script += QStringLiteral(
        "create table LAND (ID integer not null primary key, RVS integer, VKEY varchar(10));\n");
  for (const QString& table : registry.FinalScripts()) script += table + QStringLiteral(";\n");
  for (const QString& statement : qdl::splitSqlScript(script))
    connection.executeImmediate(statement);
}

// The connection made the record classes' default: new keys from the common generator, the
// audit columns written for the operator "BENCH".
inline void useForRecords(db::Connection& connection) {
  BaseConfig.Connection = &connection;
  BaseConfig.NewIDSource = QStringLiteral("G_COMMON_ID");
  BaseConfig.NewIDMode = TNewIDMode::niGenerator;
  BaseConfig.OperatorName = QStringLiteral("BENCH");
}

}  // namespace bench
