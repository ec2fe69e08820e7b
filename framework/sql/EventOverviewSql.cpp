#include "framework/sql/EventOverviewSql.h"

#include "framework/sql/uSqlConditions.h"

#include <QtCore/QStringList>

namespace qdl {

namespace {

// The event, its people (by <event>_id) and their addresses.
QString eventPeopleFrom(const QString& event, const QString& people) {
  return QStringLiteral(
             " FROM %1 inner join %2 on %2.%1_id = %1.Id inner join Adresse on Adresse.Id = "
             "%2.Adresse_id ")
      .arg(event, people);
}

QStringList filterConditions(const QString& event, const EventOverviewFilter& filter, int status) {
  return eventOverviewConditions(event, filter.Event, filter.Von, filter.Bis, status,
                                 filter.Adresse);
}

}  // namespace

QString eventParticipantOverviewSql(const QString& event, const QString& columns,
                                    const EventOverviewFilter& filter) {
  return columns + eventPeopleFrom(event, event + QStringLiteral("_teilnehmer")) +
         whereConditions(filterConditions(event, filter, filter.StatusEntry));
}

QString eventHelperOverviewSql(const QString& event, const QString& people, const QString& columns,
                               const EventOverviewFilter& filter) {
  const QString from = eventPeopleFrom(event, people);
  QStringList conditions = filterConditions(event, filter, 0);
  addHelperCountCondition(conditions, from, filter.JahrEntry);
  return columns + from + whereConditions(conditions);
}

}  // namespace qdl
