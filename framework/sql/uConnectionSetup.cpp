#include "framework/sql/uConnectionSetup.h"

#include "platform/sql/SqlConnection.h"

#include <QtCore/QRegularExpression>
#include <QtSql/QSqlDatabase>

#include <array>
#include <memory>

namespace {

// The ODBC driver that serves SQL Server connections on Linux.
const QString kSqlServerOdbcDriver = QStringLiteral("ODBC Driver 18 for SQL Server");

struct ClientLibrary {
  QString library;   // named in the wrong-version message
  QString qtDriver;  // empty for the Firebird client
};

ClientLibrary clientLibrary(TServerType type) {
  switch (type) {
    case TServerType::stOracle:
      return {QStringLiteral("libqsqloci.so"), QStringLiteral("QOCI")};
    case TServerType::stSqlServer:
      return {QStringLiteral("libqsqlodbc.so"), QStringLiteral("QODBC")};
    case TServerType::stMySql:
      return {QStringLiteral("libqsqlmysql.so"), QStringLiteral("QMYSQL")};
    case TServerType::stInterBase:
    case TServerType::stCurrent:
      break;
  }
  return {QStringLiteral("libfbclient.so.2"), QString()};
}

// The driver check of the Windows program: the Firebird client's version must be the expected
// one; a Qt plugin must be installed (a plugin carries no version of its own).
void checkDriverVersion(TServerType type, const QString& expected) {
  if (expected.isEmpty()) return;
  const ClientLibrary client = clientLibrary(type);
  QString found;
  if (client.qtDriver.isEmpty()) {
    found = db::firebirdClientVersion();
    if (found == expected) return;
  } else if (QSqlDatabase::isDriverAvailable(client.qtDriver)) {
    return;
  }
  QString message = QStringLiteral("Ungültige Version der DLL ") + client.library +
                    QStringLiteral(": Erwartet: ") + expected;
  if (type == TServerType::stOracle) message += QStringLiteral(" oder 7.2.1.0");
  message += QStringLiteral(", gefunden: ") + found;
  throw std::runtime_error(message.toStdString());
}

// A value inside an ODBC connect text: braced, so that ";" or "}" in it cannot add attributes.
QString odbcValue(const QString& value) {
  QString escaped = value;
  escaped.replace(u'}', QStringLiteral("}}"));
  return u'{' + escaped + u'}';
}

// Oracle's direct mode "host:port:sid" becomes a host, port and SID for the OCI plugin.
void applyOracleDatabase(db::ConnectionParams& params, const QString& database) {
  const QStringList parts = database.split(u':');
  bool portOk = false;
  const int port = parts.size() == 3 ? parts.at(1).toInt(&portOk) : 0;
  if (portOk && !parts.at(0).isEmpty() && !parts.at(2).isEmpty()) {
    params.host = parts.at(0);
    params.port = port;
    params.database = parts.at(2);
  } else {
    params.database = database;
  }
}

bool isPlainIdentifier(const QString& name) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
  return identifier.match(name).hasMatch();
}

void prepareOracleSession(db::Connection& connection) {
  // The role is optional; it exists only where the administrator created it for the user.
  const QString role = QStringLiteral("ROLE") + connection.params().user;
  if (isPlainIdentifier(role)) {
    try {
      connection.executeImmediate(QStringLiteral("set role ") + role);
    } catch (const db::SqlError&) {
    }
  }
  connection.executeImmediate(
      QStringLiteral("alter session set nls_date_format = \"DD-MM-YYYY HH24:MI:SS\""));
  connection.executeImmediate(QStringLiteral("alter session set nls_language = german"));
  connection.executeImmediate(QStringLiteral("ALTER SESSION set NLS_NUMERIC_CHARACTERS = \".,\""));

  QString version;
  try {
    const std::unique_ptr<db::Statement> query =
        connection.prepare(QStringLiteral("select version from v$instance"));
    query->open();
    if (query->next()) version = query->value(QStringLiteral("Version")).toString();
    query->close();
  } catch (const db::SqlError&) {
    version.clear();
  }
  connection.setSessionVersion(version.isEmpty() ? QStringLiteral("8.0.0.0") : version);
}

}  // namespace

qdl::ServerDefaults& qdl::serverDefaults(TServerType type) {
  static std::array<qdl::ServerDefaults, 4> defaults = {{
      {QStringLiteral("sysdba"), QStringLiteral("plumtreex")},
      {QString(), QStringLiteral("qoj")},  // Oracle: no user means the database text
      {QStringLiteral("sa"), QString()},
      {QStringLiteral("root"), QString()},
  }};
  const auto index = static_cast<std::size_t>(qdl::resolveServerType(type));
  return defaults.at(index < defaults.size() ? index : 0);
}

db::ConnectionParams SetupConnection(TServerType type, const QString& database,
                                     const QString& userName, const QString& password,
                                     const QString& hostName,
                                     const QString& expectedDriverVersion) {
  type = qdl::resolveServerType(type);
  db::ConnectionParams params;
  if (type == TServerType::stCurrent) {
    params.kind = db::ServerKind::Other;
    return params;
  }
  const qdl::ServerDefaults& defaults = qdl::serverDefaults(type);
  params.user = userName.isEmpty() ? defaults.userName : userName;
  params.password = password.isEmpty() ? defaults.password : password;

  switch (type) {
    case TServerType::stInterBase:
      // A file, an alias or host:path; the database is UTF8 throughout.
      params.kind = db::ServerKind::Firebird;
      params.database = database;
      params.charset = QStringLiteral("UTF8");
      break;
    case TServerType::stOracle:
      params.kind = db::ServerKind::Oracle;
      params.qtDriver = QStringLiteral("QOCI");
      if (userName.isEmpty() && defaults.userName.isEmpty()) params.user = database;
      applyOracleDatabase(params, database);
      break;
    case TServerType::stSqlServer:
      params.kind = db::ServerKind::SqlServer;
      params.qtDriver = QStringLiteral("QODBC");
      params.host = hostName;
      params.database = QStringLiteral("DRIVER=") + odbcValue(kSqlServerOdbcDriver) +
                        QStringLiteral(";SERVER=") + odbcValue(hostName) +
                        QStringLiteral(";DATABASE=") + odbcValue(database);
      break;
    case TServerType::stMySql:
      params.kind = db::ServerKind::MySql;
      params.qtDriver = QStringLiteral("QMYSQL");
      params.host = hostName;
      params.database = database;
      break;
    case TServerType::stCurrent:
      break;
  }
  checkDriverVersion(type, expectedDriverVersion);
  return params;
}

void PrepareSession(db::Connection& connection) {
  connection.setSessionVersion({});
  if (GetServerType(connection) == TServerType::stOracle) prepareOracleSession(connection);
  // SQL Server's driver options of the Windows program have no counterpart here.
}

db::TransactionOptions InitTransactionDesc() {
  db::TransactionOptions options;
  options.isolation = db::TransactionOptions::Isolation::ReadCommitted;
  options.recordVersion = true;
  options.wait = true;
  options.lockTimeoutSeconds = -1;  // the connection's lock time-out
  return options;
}
