#pragma once
// The accounting system's database as the tests and benchmarks meet it: a second embedded
// Firebird file made from QuarnStandIn.sql once per run and copied for each case. Its
// connections carry the mark that lets the Oracle key-function text run on Firebird, as the
// program's own Quarn connection (Oracle) needs none.

#include "platform/sql/SqlConnection.h"
#include "tests/support/ConnectionKinds.h"
#include "tests/support/QuarnStandInScript.h"
#include "tests/support/TestDatabase.h"

#include <memory>

namespace testsupport {

// Makes the stand-in's tables and rows on the open `connection` (also on a server's database).
void buildQuarnStandIn(db::Connection& connection);

class QuarnStandIn {
 public:
  QuarnStandIn();
  const TestDatabase& database() const { return database_; }
  // Marked for the key functions; through Qt SQL's QIBASE plugin for ConnectionKind::QtSql.
  db::ConnectionParams params(ConnectionKind kind = ConnectionKind::OwnBackend) const;
  std::unique_ptr<db::Connection> connect(
      ConnectionKind kind = ConnectionKind::OwnBackend) const;  // opened, marked
  void execute(const QString& sql) const { database_.execute(sql); }

 private:
  TestDatabase database_;
};

}  // namespace testsupport
