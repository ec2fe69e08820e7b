#pragma once
// A database with the framework's, the address area's and the care area's
// tables in their final form (built once per test process and copied for each case), the record
// classes pointed at it, and helpers that put rows into it by SQL.

#include "platform/sql/SqlConnection.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>

namespace caretest {

// The tables the care area reads, as a script of statements separated by ";".
QString careSchemaScript();

class CareDatabase {
 public:
  CareDatabase();
  ~CareDatabase();

  db::Connection& connection() { return *connection_; }
  const testsupport::TestDatabase& database() const { return database_; }
  void execute(const QString& sql) const { database_.execute(sql); }
  QStringList rows(const QString& sql);
  QVariant value(const QString& sql);
  int nextID();

 private:
  testsupport::TestDatabase database_;
  std::unique_ptr<db::Connection> connection_;
};

// Every row of the query on the connection, its columns joined by "|" (NULL as "null").
QStringList queryRows(db::Connection& connection, const QString& sql);

}  // namespace caretest
