#include "framework/data/uMarkRows.h"

#include "base/uClock.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/BoundedRowLock.h"
#include "framework/sql/SeatConflictText.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uServerType.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlError.h"

#include <QtCore/QSet>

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

// One printed row per statement: the versions differ from row to row, and the rows left open
// must be known by name.
QString markPrintedRowStatement(const qdl::MarkRowsRequest& request) {
  QString condition = request.KeyColumn + QStringLiteral(" = :MARKKEY");
  for (qsizetype i = 0; i < request.VersionColumns.size(); ++i)
    condition += QStringLiteral(" and coalesce(%1, 0) = :MARKVERSION%2")
                     .arg(request.VersionColumns[i])
                     .arg(i);
  return markRowsStatement(request, condition);
}

void bindMarkValues(db::Statement& update, const qdl::MarkRowsRequest& request,
                    const QString& user, const QDateTime& now) {
  update.setParam(QStringLiteral("FLAG"), request.FlagValue);
  if (!request.DateColumn.isEmpty()) update.setParam(QStringLiteral("MARKDATE"), request.DateValue);
  if (request.Audit) {
    update.setParam(QStringLiteral("UPDATEUSER"), user);
    update.setParam(QStringLiteral("UPDATEDATE"), now);
  }
}

}  // namespace

namespace qdl {

QList<int> printedIDs(const QList<PrintedRow>& rows) {
  QList<int> ids;
  ids.reserve(rows.size());
  for (const PrintedRow& row : rows) ids << row.ID;
  return ids;
}

MarkRowsResult markRows(db::Connection& connection, const MarkRowsRequest& request) {
  MarkRowsResult result;
  // A key chosen twice is one row.
  const std::set<int> distinct(request.IDs.begin(), request.IDs.end());
  const QList<int> keys(distinct.begin(), distinct.end());
  QList<PrintedRow> printed;
  QSet<int> seen;
  for (const PrintedRow& row : request.Printed) {
    if (seen.contains(row.ID)) continue;
    if (row.Versions.size() != request.VersionColumns.size())
      throw BaseError(QStringLiteral("Interner Fehler: Zeile %1 fehlt ihre Version").arg(row.ID));
    seen.insert(row.ID);
    printed << row;
  }
  result.Expected = static_cast<int>(request.Printed.isEmpty() ? keys.size() : printed.size());
  if (result.Expected == 0) return result;

  const TServerType type = GetServerType(connection);
  const int chunk = maxInListValues(type);
  const bool own = !connection.inTransaction();
  const QString user = BaseConfig.OperatorName;
  const QDateTime now = currentDateTime();
  QStringList leftOpen;
  try {
    if (own) connection.startTransaction();
    if (!printed.isEmpty()) {
      auto update = connection.prepare(markPrintedRowStatement(request));
      for (const PrintedRow& row : printed) {
        // Where the update's own wait for a row lock has no bound (Oracle), one that has it
        // first, in the marking's transaction.
        lockRowsBeforeWrite(connection, request.Table, request.KeyColumn,
                            request.KeyColumn + QStringLiteral(" = :MARKKEY"),
                            {{QStringLiteral("MARKKEY"), row.ID}});
        bindMarkValues(*update, request, user, now);
        update->setParam(QStringLiteral("MARKKEY"), row.ID);
        for (qsizetype i = 0; i < row.Versions.size(); ++i)
          update->setParam(QStringLiteral("MARKVERSION%1").arg(i), row.Versions[i]);
        const int written = update->execute();
        result.Marked += written;
        if (written == 0) {
          const QString label = row.Label.isEmpty() ? QString::number(row.ID) : row.Label;
          if (!leftOpen.contains(label)) leftOpen << label;
        }
      }
    } else {
      for (qsizetype start = 0; start < keys.size(); start += chunk) {
        const QList<int> part = keys.mid(start, chunk);
        const QString keyCondition = buildIdListCondition(request.KeyColumn, part, type);
        lockRowsBeforeWrite(connection, request.Table, request.KeyColumn, keyCondition, {});
        auto update = connection.prepare(markRowsStatement(request, keyCondition));
        bindMarkValues(*update, request, user, now);
        result.Marked += update->execute();
      }
    }
    if (own) connection.commit();
    result.LeftOpen = leftOpen;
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
    result.ErrorText = writeErrorText(error, request.Activity, type);
  }
  return result;
}

QString markRowsMessage(const MarkRowsResult& result) {
  if (result.Result != TBaseResult::bcOK) return result.ErrorText;
  if (result.Marked == result.Expected) return {};
  QString text = QStringLiteral("Es wurden %1 von %2 Einträgen geändert.")
                     .arg(result.Marked)
                     .arg(result.Expected);
  if (!result.LeftOpen.isEmpty())
    text += QStringLiteral(
                "\nNicht markiert, weil nach dem Druck geändert, inzwischen schon markiert oder "
                "gelöscht:\n") +
            result.LeftOpen.join(u'\n');
  return text;
}

}  // namespace qdl
