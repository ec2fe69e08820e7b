/*
 * Builds SQL text only; nothing is run here, and table and column names go in unquoted as given.
 * The column list drives both statements, so a column added to it appears in the insert and,
 * unless it is the key, FIRMAID or UPDATECNT, in the update.
 */
#include "accounting/QuarnRecord.h"

namespace qdl {

QString quarnInsertSql(const QString& table, const QStringList& columns) {
  QStringList params;
  params.reserve(columns.size());
  for (const QString& column : columns) params << u':' + column;
  return QStringLiteral("insert into ") + table + QStringLiteral(" (") +
         columns.join(QStringLiteral(", ")) + QStringLiteral(") Values (") +
         params.join(QStringLiteral(", ")) + u')';
}

QString quarnUpdateSql(const QString& table, const QStringList& columns, const QString& key,
                       const QString& version) {
  QStringList sets;
  for (const QString& column : columns) {
    // The key belongs in the where clause only, and FIRMAID and the version count are written
    // separately below; left in this list they would be assigned twice in one statement.
    if (column.compare(key, Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("FIRMAID"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("UPDATECNT"), Qt::CaseInsensitive) == 0)
      continue;
    sets << column + QStringLiteral(" = :") + column;
  }
  QString sql = QStringLiteral("update ") + table + QStringLiteral(" set ");
  if (!version.isEmpty()) sql += QStringLiteral("  %1 = %1 + 1, ").arg(version);
  sql += QStringLiteral("FIRMAID = :FIRMAID, ") + sets.join(QStringLiteral(", ")) +
         QStringLiteral(" where %1 = :%1").arg(key);
  // A row saved by another session meanwhile has a higher count and no longer matches: read at 4
  // and now at 5, no row is updated. A NULL count matches regardless.
  if (!version.isEmpty()) sql += QStringLiteral(" and (%1 = :%1 or %1 is NULL)").arg(version);
  return sql;
}

QStringList quarnAuditColumns(ModifyDate modifyDate) {
  QStringList columns{QStringLiteral("CREATEDATE"), QStringLiteral("UPDATEDATE"),
                      QStringLiteral("UPDATECNT"), QStringLiteral("CREATEUSER"),
                      QStringLiteral("UPDATEUSER")};
  // Index 2 is the place right after UPDATEDATE.
  if (modifyDate == ModifyDate::With) columns.insert(2, QStringLiteral("MODIFYDATE"));
  return columns;
}

}  // namespace qdl
