#include "courses/CourseReportFilter.h"

#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"

namespace qdl {

QString courseReportWhere(const CourseReportFilter& filter, const QString& billedColumn,
                          const QString& personColumn) {
  QString where;
  auto add = [&where](const QString& condition) { where = BuildWhereClause(where, condition); };
  const QString datum = QStringLiteral("Kurs_teilnehmer_anwesend.datum");
  if (filter.Von.isValid())
    add(BuildSqlConditionDate(datum, QStringLiteral(">="), QDateTime(filter.Von, QTime(0, 0)),
                              false));
  if (filter.Bis.isValid())
    add(BuildSqlConditionDate(datum, QStringLiteral("<="), QDateTime(filter.Bis, QTime(0, 0)),
                              false));
  if (!billedColumn.isEmpty() && (filter.Drucken == 1 || filter.Drucken == 2))
    add(BuildSqlConditionInt(billedColumn, QStringLiteral("="), filter.Drucken == 1 ? 0 : 1));
  if (!personColumn.isEmpty() && filter.AdresseID > 0)
    add(BuildSqlConditionInt(personColumn, QStringLiteral("="), filter.AdresseID));
  if (filter.KursID > 0) add(BuildSqlEqualsInt(QStringLiteral("Kurs.id"), filter.KursID));
  if (filter.ZentrumID > 0)
    add(BuildSqlEqualsInt(QStringLiteral("Kurs.zentrum_Id"), filter.ZentrumID));
  if (!filter.Kursarten.isEmpty())
    add(buildIdListCondition(QStringLiteral("Kurs.kursart_id"), filter.Kursarten));
  return where;
}

QString courseReportSubtitle(const CourseReportFilter& filter) {
  QString text;
  if (filter.Von.isValid()) text += QStringLiteral(" vom ") + filter.Von.toString("dd.MM.yyyy");
  if (filter.Bis.isValid()) text += QStringLiteral(" bis ") + filter.Bis.toString("dd.MM.yyyy");
  if (!text.isEmpty()) text += QStringLiteral(" - ");
  if (filter.Drucken == 1)
    text += QStringLiteral("alle NICHT abgerechnete Einheiten");
  else if (filter.Drucken == 2)
    text += QStringLiteral("alle abgerechnete Einheiten");
  else
    text += QStringLiteral("alle Einheiten");
  return text;
}

}  // namespace qdl
