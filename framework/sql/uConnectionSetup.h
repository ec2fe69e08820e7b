#pragma once
// Connection set-up per server type, the session statements run after every connect, and the
// transaction descriptor the records start their transactions with.

#include "framework/sql/uServerType.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>

namespace qdl {

// User name and password taken when a connection is set up without them. These were built into
// the program; they are settings now (the installation INI may override them), with the same
// defaults.
struct ServerDefaults {
  QString userName;
  QString password;
};
ServerDefaults& serverDefaults(TServerType type);

}  // namespace qdl

// Builds the parameters of a connection to `database` for the server type (stInterBase..stMySql).
// Empty user and password take the server type's defaults (Oracle: the database text as user).
// `expectedDriverVersion`: when not empty, the installed client library's version must match,
// otherwise this raises "Ungültige Version der DLL ...". Throws std::runtime_error with that German
// text.
db::ConnectionParams SetupConnection(TServerType type, const QString& database,
                                     const QString& userName, const QString& password,
                                     const QString& hostName,
                                     const QString& expectedDriverVersion = {});

// Runs the session statements of the server type on a connected connection; sets its
// sessionVersion() (on Oracle the server's, "8.0.0.0" when unreadable; elsewhere empty).
void PrepareSession(db::Connection& connection);

// The descriptor of every transaction the records start: read committed, record versions,
// waiting on locks for the connection's lock time-out.
db::TransactionOptions InitTransactionDesc();
