/*
 * Keeps one global server type that stands in for stCurrent; GetServerType derives a type from a
 * connection but leaves storing it to the caller.
 */
#include "framework/sql/uServerType.h"

#include "platform/sql/SqlConnection.h"

TServerType CurrentServerType = TServerType::stInterBase;

// Must not be given stCurrent, since resolveServerType substitutes only once and would hand it
// back unresolved.
void SetServerType(TServerType type) { CurrentServerType = type; }

namespace qdl {

TServerType resolveServerType(TServerType type) {
  return type == TServerType::stCurrent ? CurrentServerType : type;
}

}  // namespace qdl

TServerType GetServerType(const db::Connection& connection) {
  switch (connection.kind()) {
    case db::ServerKind::Oracle:
      return TServerType::stOracle;
    case db::ServerKind::SqlServer:
      return TServerType::stSqlServer;
    case db::ServerKind::MySql:
      // Its own type, so that the builders double backslashes for it.
      return TServerType::stMySql;
    case db::ServerKind::Firebird:
    // A server of any other kind is treated like Firebird.
    case db::ServerKind::Other:
      break;
  }
  return TServerType::stInterBase;
}
