#pragma once
// The account under which SQL that operators write (mail-merge data sources) reads a Firebird
// database: the user QDL_LESER with the role QDL_LESEN, which may SELECT from every table and
// view and nothing else (no generator, no procedure, no write to the monitoring tables). A
// read-only transaction alone does not keep such SQL from moving a generator or ending other
// attachments.
//
// The role, its grants and the role's grant to the user are made through an attachment of the
// program's own account, which must be allowed to (the database's owner or an administrator).
// Embedded, the engine takes the user name as it stands. On a server the user is kept in the
// server's user list, and nothing keeps its password: right before each attachment the program's
// account gives it a fresh random one, and gives another when a seat that renewed it in between
// makes the server refuse the login (an attachment once made stays). Changing the user list
// needs more than owning the database: SYSDBA, or an account with the administrator role of the
// user list (ALTER USER ... GRANT ADMIN ROLE) that holds RDB$ADMIN in the database, under which
// role the program's account then attaches for it. Without it the data source says so in German.

#include "platform/sql/SqlConnection.h"

#include <memory>

namespace qdl {

inline constexpr const char* kReaderRole = "QDL_LESEN";
inline constexpr const char* kReaderUser = "QDL_LESER";

// Whether a Firebird database entry names a server ("host:path", "host/port:path") rather than
// a file opened embedded.
bool isServerDatabase(const QString& database);

// A connection to the database of `main` as the reader, opened. Role, grants and user are
// checked on every call, so that tables added since get their grant: what is missing is made
// through an attachment of `main`'s account; throws (db::SqlError) when that account may not
// make it, or on a server may not change the reader's password (then in German, saying which
// right is missing and who gives it). Embedded, the reader's own attachment looks first, and
// `main`'s is made only when something is missing. Other server types than Firebird know no such
// account: their connection goes under `main`'s user.
std::unique_ptr<db::Connection> openReaderConnection(const db::ConnectionParams& main);

}  // namespace qdl
