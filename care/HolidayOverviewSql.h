#pragma once
// The statements of the two holiday overviews: one row per participant or per carer of a turn,
// with the person's address, filtered by turn, the turn's start and the address, the
// participants also by status and the carers by how often they served in the matching turns.

#include <QtCore/QDate>
#include <QtCore/QString>

namespace qdl {

struct HolidayOverviewFilter {
  QString Turnus;   // the turn's key, "like"
  QDate Von;        // both bound the turn's start
  QDate Bis;
  QString Adresse;  // the address key, "like"
  // Participants: 0 "alle", then the stored status + 1.
  int StatusEntry = 0;
  // Carers: 0 "alle", 1 "1 mal", k "öfter als k - 1 mal".
  int JahrEntry = 0;
};

QString holidayParticipantOverviewSql(const HolidayOverviewFilter& filter);
// The count of carer rows per address is taken within the turns the other conditions match,
// by a sub-select on the server.
QString holidayCarerOverviewSql(const HolidayOverviewFilter& filter);

}  // namespace qdl
