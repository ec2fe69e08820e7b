#include "framework/data/uMarkRows.h"

#include "base/uClock.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uServerType.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlError.h"

#include <algorithm>
#include <set>

namespace {

QString markRowsStatement(const qdl::MarkRowsRequest& request, const QString& keyCondition) {
  QString sql = QStringLiteral("update ") + request.Table + QStringLiteral(" set ") +
                request.FlagColumn + QStringLiteral(" = :FLAG");
  if (!request.DateColumn.isEmpty())
    sql += QStringLiteral(", ") + request.DateColumn + QStringLiteral(" = :MARKDATE");
  sql += QStringLiteral(", RVS = RVS + 1");
  if (request.Audit) sql += QStringLiteral(", UPDATEUSER = :UPDATEUSER, UPDATEDATE = :UPDATEDATE");
  sql += QStringLiteral(" where ") + keyCondition;
  if (request.OnlyWhereDiffers)
    sql += QStringLiteral(" and (") + request.FlagColumn + QStringLiteral(" <> :FLAG or ") +
           request.FlagColumn + QStringLiteral(" is null)");
  return sql;
}

}  // namespace

namespace qdl {

MarkRowsResult markRows(db::Connection& connection, const MarkRowsRequest& request) {
  MarkRowsResult result;
  // A key chosen twice is one row.
  const std::set<int> distinct(request.IDs.begin(), request.IDs.end());
  const QList<int> keys(distinct.begin(), distinct.end());
  result.Expected = static_cast<int>(keys.size());
  if (keys.isEmpty()) return result;

  const TServerType type = GetServerType(connection);
  const int chunk = maxInListValues(type);
  const bool own = !connection.inTransaction();
  const QString user = BaseConfig.OperatorName;
  const QDateTime now = currentDateTime();
  try {
    if (own) connection.startTransaction();
    for (qsizetype start = 0; start < keys.size(); start += chunk) {
      const QList<int> part = keys.mid(start, chunk);
      auto update = connection.prepare(
          markRowsStatement(request, buildIdListCondition(request.KeyColumn, part, type)));
      update->setParam(QStringLiteral("FLAG"), request.FlagValue);
      if (!request.DateColumn.isEmpty())
        update->setParam(QStringLiteral("MARKDATE"), request.DateValue);
      if (request.Audit) {
        update->setParam(QStringLiteral("UPDATEUSER"), user);
        update->setParam(QStringLiteral("UPDATEDATE"), now);
      }
      result.Marked += update->execute();
    }
    if (own) connection.commit();
  } catch (const db::SqlError& error) {
    if (own && connection.inTransaction()) {
      try {
        connection.rollback();
      } catch (const db::SqlError&) {
        // The connection is gone; nothing was committed either way.
      }
    }
    result.Result = error.isLostConnection() ? TBaseResult::bcLostConnection
                    : error.isConflict()     ? TBaseResult::bcRecordChanged
                                             : TBaseResult::bcUnknownError;
    result.Marked = 0;
    result.ErrorText = error.message();
  }
  return result;
}

QString markRowsMessage(const MarkRowsResult& result) {
  if (result.Result != TBaseResult::bcOK) return result.ErrorText;
  if (result.Marked == result.Expected) return {};
  return QStringLiteral("Es wurden %1 von %2 Einträgen geändert.")
      .arg(result.Marked)
      .arg(result.Expected);
}

}  // namespace qdl
