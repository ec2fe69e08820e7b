#pragma once
// What the user reads when a database cannot be opened: in German, with the database named,
// what the cause most likely is and what to do, and the server's own words last.

#include "platform/sql/SqlError.h"

#include <QtCore/QString>

#include <exception>

namespace qdl {

// Whether the server was reached but has no database of the name asked for: Firebird finds no
// such file (through the program's own backend or Qt's QIBASE plugin), Oracle's listener knows
// no such service (ORA-12514, ORA-12505, also where only the message names them).
bool isDatabaseNotFound(const std::exception& error);
// The advice for the server's error codes; empty for an error without one.
QString openErrorAdvice(const db::SqlError& error);
// "Die Datenbank "<database>" konnte nicht geöffnet werden." with the advice and the server's
// message. `database` names the database (never with a password).
QString openErrorText(const QString& database, const db::SqlError& error);

}  // namespace qdl
