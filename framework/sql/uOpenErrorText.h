#pragma once
// What the user reads when a database cannot be opened: in German, with the database named,
// what the cause most likely is and what to do, and the server's own words last.

#include "platform/sql/SqlError.h"

#include <QtCore/QString>

namespace qdl {

// The advice for the server's error codes; empty for an error without one.
QString openErrorAdvice(const db::SqlError& error);
// "Die Datenbank "<database>" konnte nicht geöffnet werden." with the advice and the server's
// message. `database` names the database (never with a password).
QString openErrorText(const QString& database, const db::SqlError& error);

}  // namespace qdl
