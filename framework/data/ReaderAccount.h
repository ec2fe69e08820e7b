#pragma once
// The account under which SQL that operators write (mail-merge data sources) reads a Firebird
// database: a user with the role QDL_LESEN, which may SELECT from every table and view and
// nothing else (no generator, no procedure, no write to the monitoring tables, not the table
// that keeps the reader's own password, nor the operators' password hashes and the rights
// tables, nor a view on them: a letter needs none of them). A read-only transaction alone does not
// keep such SQL from moving a generator or ending other attachments.
//
// The role, its grants and the role's grant to the user are made through an attachment of the
// program's own account where something is missing, which must then be allowed to (the
// database's owner or an administrator). Embedded, the engine takes the user QDL_LESER as it
// stands, without a password.
//
// On a server the reader is a user of the server's user list, one per database (QDL_LESER_ and
// a random part: a server holds several databases, each of which keeps its own password). An
// administrator sets it up once (setUpReaderAccount): the user with a random password, which the
// database keeps in the table LESEKONTO, scrambled as the settings files keep passwords. Every
// seat holds the program's account, which may write LESEKONTO: the set-up changes only a user it
// made for this database (marked so in the user list) and makes a new one in place of any other
// name it finds there. The
// program's account only reads that row; it needs no right on the user list, and nothing of the
// password lies in the security database. Seats log in with the kept password and never with one
// they know to be stale. The password is scrambled with the key in force, so every seat of a
// database takes the same key (the shared installation INI's).

#include "platform/sql/SqlConnection.h"

#include <QtCore/QStringList>

#include <memory>
#include <optional>

namespace qdl {

inline constexpr const char* kReaderRole = "QDL_LESEN";
// Embedded the reader's name; on a server the beginning of it.
inline constexpr const char* kReaderUser = "QDL_LESER";
// Where a server database keeps its reader's name and password (one row); the reader itself may
// not read it.
inline constexpr const char* kReaderLoginTable = "LESEKONTO";

// An error whose message is the whole text for the user (German, saying what to do), not the
// server's words.
class ReaderAccountError : public db::SqlError {
 public:
  using db::SqlError::SqlError;
};

// Whether a Firebird database entry names a server rather than a file opened embedded.
using db::isServerDatabase;

// Sets up, on a server, the reader of the database `admin` names, or gives it a new password:
// the user (made when the row names none of this database's readers), its password, the row of
// LESEKONTO, the role and its grants; every right on LESEKONTO but its owner's and a program
// account's SELECT is taken back, and the role from every other user. So is everyone's (PUBLIC's)
// right to read the operators' and rights tables or a view on them, which would let the reader
// read them: returned are the GRANT statements that accounts of the server which read one only
// so need now to log in (a data source's opening takes no such right back, and refuses to read
// while one stands). `admin` must be allowed to change the server's user list: SYSDBA, or an
// account with the user list's administrator role that holds RDB$ADMIN in the database (the
// attachment goes under that role). Seats reading at that moment read on; the next attachment takes
// the new password. Throws db::SqlError, in German where a right is missing. Embedded nothing is
// needed: returns none.
std::optional<QStringList> setUpReaderAccount(const db::ConnectionParams& admin);

// A connection to the database of `main` as the reader, opened. Role and grants are checked on
// every call, so that tables added since get their grant: what is missing is made through an
// attachment of `main`'s account, but for a table that account may not grant (a data source
// reading it then fails: readerRefusal). While everyone (PUBLIC) may read the operators' or rights
// tables, it takes that right back from no one and throws a ReaderAccountError saying so. On a
// server the reader's kept password is read under `main`'s account; where the database has no
// reader yet (or its password no longer fits) and `main` may administer the user list, it is
// set up as by setUpReaderAccount (but for that right), else a ReaderAccountError says what to
// do. Embedded, the reader's own attachment looks first, and `main`'s is made only when
// something is missing. Other server types than Firebird know no such account: their connection
// goes under `main`'s user.
std::unique_ptr<db::Connection> openReaderConnection(const db::ConnectionParams& main);

// The statements that let the reader read every table and view it may read and lacks that the
// connection's account owns, for the structure update, whose account owns what it made and so
// may grant it; none where the database has no reader's role yet.
QStringList readerGrantsDue(db::Connection& connection);

// A refusal to read met by a data source, in German: which table, and who may give the right.
// Any other error as it is.
db::SqlError readerRefusal(const db::SqlError& error);

}  // namespace qdl
