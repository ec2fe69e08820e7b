#include "platform/sql/FbConnection_p.h"
#include "platform/sql/QtSqlConnection_p.h"
#include "platform/sql/SqlConnection.h"

namespace db {

std::unique_ptr<Connection> createConnection(const ConnectionParams& params) {
  if (params.kind == ServerKind::Firebird) return std::make_unique<FbConnection>(params);
  return std::make_unique<QtSqlConnection>(params);
}

}  // namespace db
