/*
 * Chooses the backend for a set of connection parameters: Firebird with no Qt driver named gets
 * the program's own client, everything else goes through Qt SQL. The availability check follows
 * the same split.
 */
#include "platform/sql/FbConnection_p.h"
#include "platform/sql/QtSqlConnection_p.h"
#include "platform/sql/SqlConnection.h"

#include <QtSql/QSqlDatabase>

namespace db {

std::unique_ptr<Connection> createConnection(const ConnectionParams& params) {
  if (params.kind == ServerKind::Firebird && params.qtDriver.isEmpty())
    return std::make_unique<FbConnection>(params);
  // A Qt plugin would attach with the database's triggers all the same.
  if (params.noDatabaseTriggers)
    throw SqlError(QStringLiteral("Eine Verbindung ohne die Trigger der Datenbank ist nur über den "
                                  "eigenen Firebird-Zugang des Programms möglich. Bitte lassen "
                                  "Sie den Qt-Treiber in den Verbindungsdaten leer."),
                   ErrorKind::Misuse);
  return std::make_unique<QtSqlConnection>(params);
}

bool isDriverAvailable(const ConnectionParams& params) {
  // With no driver named, only the built-in Firebird backend counts, which needs no Qt plugin.
  if (params.qtDriver.isEmpty()) return params.kind == ServerKind::Firebird;
  return QSqlDatabase::isDriverAvailable(params.qtDriver);
}

}  // namespace db
