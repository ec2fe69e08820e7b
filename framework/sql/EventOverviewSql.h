#pragma once
// The statements of the participant and helper overviews of an event table (holiday turns,
// sports events): the event's rows of its people with their addresses, narrowed alike.

#include <QtCore/QDate>
#include <QtCore/QString>

namespace qdl {

struct EventOverviewFilter {
  QString Event;  // the event's key, "like"
  QDate Von;      // both bound the event's start
  QDate Bis;
  QString Adresse;  // the address key, "like"
  // Participants: 0 "alle", then the stored status + 1.
  int StatusEntry = 0;
  // Helpers: 0 "alle", 1 "1 mal", k "öfter als k - 1 mal".
  int JahrEntry = 0;
};

// `columns` (the select list, "Select" included) of the rows of `event`'s participants in
// `<event>_teilnehmer`, narrowed by the filter with its status.
QString eventParticipantOverviewSql(const QString& event, const QString& columns,
                                    const EventOverviewFilter& filter);
// `columns` of the rows of `event`'s helpers in `people`, narrowed by the filter without status
// and by how often a helper stands there.
QString eventHelperOverviewSql(const QString& event, const QString& people, const QString& columns,
                               const EventOverviewFilter& filter);

}  // namespace qdl
