/*
 * Builds the paid or unpaid condition on the dues and joins it with the year condition that
 * GetDuesYearFilter writes into its second argument.
 */
#include "members/DuesPaidFilter.h"

#include "framework/sql/uSqlConditions.h"
#include "members/uMitgliedschaft.h"

namespace qdl {

QString duesPaidCondition(int entry, int year) {
  if (entry <= 0) return {};
  QString yearCondition;
  GetDuesYearFilter(year, yearCondition);
  // The outer brackets hold the "or" together when the year condition is added.
  const QString paid =
      entry == 1 ? BuildSqlEqualsInt(QStringLiteral("MITGLIEDSCHAFT_FAELLIGKEIT.bezahlt"), 1)
                 : QStringLiteral("((") +
                       BuildSqlEqualsInt(QStringLiteral("MITGLIEDSCHAFT_FAELLIGKEIT.bezahlt"), 0) +
                       QStringLiteral(") or (MITGLIEDSCHAFT_FAELLIGKEIT.bezahlt is null))");
  return BuildWhereClause(paid, yearCondition);
}

}  // namespace qdl
