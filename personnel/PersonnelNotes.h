#pragma once
// The rows of the notes report: the notes of the employees a where text selects, within a period
// (both bounds inclusive, an empty bound open), each headed by the employee's name and key and
// with its kind in the language of the employee's address.

#include "platform/report/ReportRowSet.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace db {
class Connection;
}

namespace qdl {

// ID, PERSONAL, DATUM, NOTIZ, NOTIZART.
QStringList personnelNoteColumns();

// Sorted by PERSONAL, then DATUM. `where` is a complete where text ("where Personal.id in (...)")
// or empty for every employee.
report::RowSet readPersonnelNotes(db::Connection* connection, const QString& where,
                                  const QDate& von, const QDate& bis);

// The period line of the report's header: " vom dd.mm.yyyy" and " bis dd.mm.yyyy" for the bounds
// that are set.
QString personnelNotesPeriodText(const QDate& von, const QDate& bis);

}  // namespace qdl
