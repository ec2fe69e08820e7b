#include "framework/sql/BoundedRowLock.h"

#include "platform/sql/SqlConnection.h"

namespace qdl {

bool locksRowsBeforeWrite(TServerType type) {
  return resolveServerType(type) == TServerType::stOracle;
}

QString rowLockBeforeWrite(TServerType type, const QString& clause, const QString& table,
                           const QString& column, const QString& where) {
  if (!locksRowsBeforeWrite(type) || clause.isEmpty()) return {};
  return QStringLiteral("select %1 from %2 where %3 %4").arg(column, table, where, clause);
}

void lockRowsBeforeWrite(db::Connection& connection, const QString& table, const QString& column,
                         const QString& where, const QVariantMap& params) {
  const QString sql = rowLockBeforeWrite(GetServerType(connection), connection.rowLockClause(),
                                         table, column, where);
  if (sql.isEmpty()) return;
  const std::unique_ptr<db::Statement> lock = connection.prepare(sql);
  for (auto it = params.begin(); it != params.end(); ++it) lock->setParam(it.key(), *it);
  lock->open();
  while (lock->next()) {
  }
  lock->close();
}

}  // namespace qdl
