#pragma once
// Firebird 3 holds a database's file name in at most 255 bytes in its monitoring tables: on a
// database whose file the server names with more, every look at them fails with the engine's
// "string right truncation" (the restore's, the structure lock's, the posting's, a stop's). A
// short link does not help, since the engine follows it to the file's own name. Such a database is
// therefore refused when it is opened at the start, in German, before anything looks; one that
// is to be made is refused before anything is made.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>

namespace qdl {

// The most bytes of a database's file name that Firebird 3's monitoring tables hold.
constexpr qsizetype kFirebirdNameBytes = 255;

// Throws std::runtime_error with a German text naming the database (as it was opened), the
// length of its file's name and the limit when the server names the open database's file with
// more than kFirebirdNameBytes bytes. Other servers than Firebird pass.
void refuseLongDatabaseName(db::Connection& connection);
// The same for the database file `file` that is not made yet, by the name the engine would give
// it: the folders on the way that exist with their links resolved.
void refuseLongDatabaseFile(const QString& file);

}  // namespace qdl
