#include "FbConnection.h"
#include "QtSqlConnection.h"
#include "SqlConnection.h"

namespace db {

std::unique_ptr<Connection> createConnection(const ConnectionParams& params) {
  if (params.kind == ServerKind::Firebird) return std::make_unique<FbConnection>(params);
  return std::make_unique<QtSqlConnection>(params);
}

}  // namespace db
