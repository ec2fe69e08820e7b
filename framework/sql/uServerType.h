#pragma once
// The server type the SQL helpers write for, and the version of an Oracle server.

#include <QtCore/QString>

#include <cstdint>

namespace db {
class Connection;
}

enum class TServerType : std::uint8_t {
  stInterBase = 0,
  stOracle = 1,
  stSqlServer = 2,
  stMySql = 3,
  stCurrent = 4
};

// stInterBase until the main database is open.
extern TServerType CurrentServerType;

void SetServerType(TServerType type);

namespace qdl {
// stCurrent becomes CurrentServerType; every other value stays.
TServerType resolveServerType(TServerType type);
}  // namespace qdl

// The server type of a connection, from the kind of server it talks to.
TServerType GetServerType(const db::Connection& connection);
