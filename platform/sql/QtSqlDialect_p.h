#pragma once
// What differs between the servers reached through Qt SQL plugins: which server it is, and
// the statements that set a session's isolation and lock time-out or ask for the version.

#include "platform/sql/SqlConnection.h"

#include <QtSql/QSqlDriver>

namespace db::qtsql {

// Firebird through Qt's QIBASE plugin: what the tests run a site's Oracle path on.
enum class Dialect { Other, SQLite, MySql, SqlServer, Oracle, Firebird };

// The server behind an open connection (ODBC names the server it reached).
Dialect dialectOf(QSqlDriver::DbmsType type);
// The server a connection is meant for before it is open: from its plugin, for ODBC its kind.
Dialect expectedDialect(const ConnectionParams& params);

// Makes the session's following transactions run at this isolation; empty where the server
// cannot be told so (SQLite is always serializable; QIBASE's transactions are started with it,
// QtSqlIbaseScope_p.h).
QString isolationStatement(Dialect dialect, TransactionOptions::Isolation isolation);
// Limits every lock wait of the session to this many seconds (0: do not wait); empty where
// the server has no such setting.
QString lockTimeoutStatement(Dialect dialect, int seconds);
// What a SELECT ends in to lock its rows, waiting at most this many seconds (0: not at all);
// empty where the program takes no such lock. Oracle has no lock time-out of the session: the
// wait is the statement's own.
QString rowLockClause(Dialect dialect, int seconds);
// A query whose single value is the server's version text; empty where unknown.
QString versionQuery(Dialect dialect);

}  // namespace db::qtsql
