#include "framework/sql/uIdLists.h"

#include "framework/sql/uSqlConditions.h"

namespace qdl {

namespace {

// Firebird refuses more than 1500 values in one IN list.
constexpr int kFirebirdMaxInList = 1500;
// ORA-01795: at most 1000 expressions in a list.
constexpr int kOracleMaxInList = 1000;

QString buildCondition(const QString& field, const QStringList& literals, TServerType type) {
  if (literals.isEmpty()) return QStringLiteral("1 = 0");
  const qsizetype chunkSize = maxInListValues(type);
  QStringList chunks;
  for (qsizetype start = 0; start < literals.size(); start += chunkSize) {
    // No blanks inside the list, so that the WHERE parser reads it as one value.
    chunks.append(field + QStringLiteral(" in (") + literals.mid(start, chunkSize).join(u',') +
                  u')');
  }
  return u'(' + chunks.join(QStringLiteral(" or ")) + u')';
}

}  // namespace

int maxInListValues(TServerType type) {
  return resolveServerType(type) == TServerType::stOracle ? kOracleMaxInList : kFirebirdMaxInList;
}

QString buildIdListCondition(const QString& field, const QList<int>& ids, TServerType type) {
  QStringList literals;
  literals.reserve(ids.size());
  for (int id : ids) literals.append(QString::number(id));  // QString::number ignores the locale
  return buildCondition(field, literals, type);
}

QString buildIdListCondition(const QString& field, const QStringList& keys, TServerType type) {
  QStringList literals;
  literals.reserve(keys.size());
  for (const QString& key : keys) literals.append(quoteSqlValue(key, type));
  return buildCondition(field, literals, type);
}

}  // namespace qdl
