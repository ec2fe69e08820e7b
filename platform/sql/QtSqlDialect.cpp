/*
 * Picks, by server, the SQL text for isolation, lock waits, row locks and the version query. The
 * functions keep no state and run nothing: they return strings for the caller to execute or
 * append. A Dialect is derived first, from the plugin name and server kind or from the type the
 * driver reports, and then selects the text. An empty string means that the dialect has nothing to
 * send, not that something failed.
 */
#include "platform/sql/QtSqlDialect_p.h"

#include <algorithm>

namespace db::qtsql {

Dialect dialectOf(QSqlDriver::DbmsType type) {
  switch (type) {
    case QSqlDriver::SQLite:
      return Dialect::SQLite;
    case QSqlDriver::MySqlServer:
      return Dialect::MySql;
    case QSqlDriver::MSSqlServer:
      return Dialect::SqlServer;
    case QSqlDriver::Oracle:
      return Dialect::Oracle;
    case QSqlDriver::Interbase:
      return Dialect::Firebird;
    // A type not listed, such as PostgreSQL, becomes Other, for which the functions below return
    // empty text.
    default:
      return Dialect::Other;
  }
}

Dialect expectedDialect(const ConnectionParams& params) {
  // Upper case makes the comparison ignore case: "qmysql" counts as QMYSQL.
  const QString driver = params.qtDriver.toUpper();
  if (driver == u"QSQLITE") return Dialect::SQLite;
  if (driver == u"QMYSQL") return Dialect::MySql;
  if (driver == u"QOCI") return Dialect::Oracle;
  if (driver == u"QIBASE") return Dialect::Firebird;
  // Only here does params.kind matter; QMYSQL with kind Oracle is still MySql.
  if (driver == u"QODBC") {
    switch (params.kind) {
      case ServerKind::SqlServer:
        return Dialect::SqlServer;
      case ServerKind::MySql:
        return Dialect::MySql;
      case ServerKind::Oracle:
        return Dialect::Oracle;
      default:
        return Dialect::Other;
    }
  }
  return Dialect::Other;
}

namespace {

// Snapshot maps to the level that keeps reads stable without a database option
// (SQL Server's own SNAPSHOT level needs one); Oracle's SERIALIZABLE is its snapshot.
QString ansiLevel(TransactionOptions::Isolation isolation) {
  switch (isolation) {
    case TransactionOptions::Isolation::ReadCommitted:
      return QStringLiteral("READ COMMITTED");
    case TransactionOptions::Isolation::Snapshot:
      return QStringLiteral("REPEATABLE READ");
    case TransactionOptions::Isolation::Consistency:
      return QStringLiteral("SERIALIZABLE");
  }
  // Reached only by a value outside the enumerators; it gets the weakest of the three levels.
  return QStringLiteral("READ COMMITTED");
}

}  // namespace

QString isolationStatement(Dialect dialect, TransactionOptions::Isolation isolation) {
  switch (dialect) {
    case Dialect::MySql:
      // Without SESSION, MySQL would apply the level to the next transaction only.
      return QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL ") + ansiLevel(isolation);
    case Dialect::SqlServer:
      // Session-wide on SQL Server; there is no SESSION keyword.
      return QStringLiteral("SET TRANSACTION ISOLATION LEVEL ") + ansiLevel(isolation);
    case Dialect::Oracle:
      // Oracle has no REPEATABLE READ, so ansiLevel does not fit: Snapshot and Consistency both
      // become SERIALIZABLE.
      return QStringLiteral("ALTER SESSION SET ISOLATION_LEVEL = ") +
             (isolation == TransactionOptions::Isolation::ReadCommitted
                  ? QStringLiteral("READ COMMITTED")
                  : QStringLiteral("SERIALIZABLE"));
    default:
      return {};
  }
}

QString lockTimeoutStatement(Dialect dialect, int seconds) {
  // A negative limit counts as 0: -5 gives SQLite a busy_timeout of 0.
  seconds = std::max(seconds, 0);
  switch (dialect) {
    case Dialect::SQLite:
      return QStringLiteral("PRAGMA busy_timeout = %1").arg(seconds * 1000);
    case Dialect::MySql:
      // InnoDB waits at least one second.
      return QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(std::max(seconds, 1));
    case Dialect::SqlServer:
      // Its default is an endless wait.
      return QStringLiteral("SET LOCK_TIMEOUT %1").arg(seconds * 1000);
    // Oracle has none: its row locks wait as the statement says (rowLockClause).
    default:
      return {};
  }
}

QString rowLockClause(Dialect dialect, int seconds) {
  switch (dialect) {
    case Dialect::Firebird:
      // Firebird's clause carries no time, so seconds is ignored; the transaction's own settings
      // decide the wait.
      return QStringLiteral("with lock");
    case Dialect::Oracle:
      // 5 gives "for update wait 5"; 0 and negative values give nowait, so no clamping is needed.
      return seconds > 0 ? QStringLiteral("for update wait %1").arg(seconds)
                         : QStringLiteral("for update nowait");
    default:
      return {};
  }
}

QString versionQuery(Dialect dialect) {
  switch (dialect) {
    case Dialect::SQLite:
      return QStringLiteral("SELECT sqlite_version()");
    case Dialect::MySql:
      return QStringLiteral("SELECT VERSION()");
    case Dialect::SqlServer:
      return QStringLiteral("SELECT @@VERSION");
    case Dialect::Oracle:
      // V$VERSION can hold several rows; ROWNUM = 1 keeps the result to one value.
      return QStringLiteral("SELECT BANNER FROM V$VERSION WHERE ROWNUM = 1");
    case Dialect::Firebird:
      // Firebird's SELECT needs a FROM, and RDB$DATABASE has exactly one row.
      return QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE");
    default:
      return {};
  }
}

}  // namespace db::qtsql
