#include "tests/support/QuarnStandIn.h"

namespace testsupport {

void buildQuarnStandIn(db::Connection& connection) {
  for (const QString& statement : quarnStandInStatements()) {
    // The prefix test works because the script reader trims each statement; rows go through a
    // prepared statement, everything else runs directly.
    if (statement.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive)) {
      connection.prepare(statement)->execute();
    } else {
      connection.executeImmediate(statement);
    }
  }
}

namespace {

void buildStandIn(const TestDatabase& database) { buildQuarnStandIn(*database.connect()); }

}  // namespace

QuarnStandIn::QuarnStandIn() : database_(QStringLiteral("quarn-stand-in"), &buildStandIn) {}

db::ConnectionParams QuarnStandIn::params(ConnectionKind kind) const {
  // Changes a copy, so the database's own parameters stay unmarked.
  db::ConnectionParams params = throughKind(database_.params(), kind);
  params.dualKeyFunctions = true;
  return params;
}

std::unique_ptr<db::Connection> QuarnStandIn::connect(ConnectionKind kind) const {
  auto connection = db::createConnection(params(kind));
  connection->open();
  return connection;
}

}  // namespace testsupport
