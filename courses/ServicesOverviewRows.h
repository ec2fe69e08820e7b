#pragma once
// The rows of the services overview: the escort lines, the holiday turns with participants, the
// care cases (whatever the period) and the course participations grouped by type, venue and
// days, each with its number of participants. A limit not given bounds nothing; both bound the
// service's first day.

#include <QtCore/QDate>
#include <QtCore/QString>

#include <vector>

namespace db {
class Connection;
}

namespace qdl {

struct ServiceRow {
  QString Art;
  QString Beschreibung;
  int Anzahl = 0;
};

// Throws db::SqlError when a statement fails.
std::vector<ServiceRow> readServiceRows(db::Connection& connection, const QDate& from,
                                        const QDate& to);

}  // namespace qdl
