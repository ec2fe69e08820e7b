#pragma once
// A database with the framework's tables and those of the business areas a test program
// names, in their final form (built once per run and copied for each case), the record classes
// pointed at it, and reading helpers. Each area's test database derives from it and adds the
// rows its tests put in by SQL.

#include "platform/sql/SqlConnection.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

class TSchemaRegistry;

namespace testsupport {

// Registers the tables of the areas a test needs (the framework's come first by themselves).
using AreaSchemas = std::function<void(TSchemaRegistry&)>;

// The framework's and the areas' tables as a script of statements separated by ";": the common
// key generator, a stand-in for the countries where their unit is not registered, every final
// table and the version table's one row (the seats queue on it for numbers).
QString areaSchemaScript(const AreaSchemas& areas);

// Runs such a script: inserts as prepared statements, everything else as DDL.
void runSchemaScript(db::Connection& connection, const QString& script);

// Every row of the query, its columns joined by "|" (NULL as "null").
QStringList queryRows(db::Connection& connection, const QString& sql);
// The first column of the first row, null when none.
QVariant queryValue(db::Connection& connection, const QString& sql);

class AreaDatabase {
 public:
  // `key` names the built database for the run; the same key must always mean the same areas.
  AreaDatabase(const QString& key, const AreaSchemas& areas);
  ~AreaDatabase();
  AreaDatabase(const AreaDatabase&) = delete;
  AreaDatabase& operator=(const AreaDatabase&) = delete;

  db::Connection& connection() { return *connection_; }
  const TestDatabase& database() const { return database_; }
  void execute(const QString& sql) const { database_.execute(sql); }
  QStringList rows(const QString& sql) { return queryRows(*connection_, sql); }
  QVariant value(const QString& sql) { return queryValue(*connection_, sql); }
  // A fresh key from the common generator.
  int nextID();

 private:
  TestDatabase database_;
  std::unique_ptr<db::Connection> connection_;
};

}  // namespace testsupport
