#pragma once
// The account under which SQL that operators write (mail-merge data sources) reads a Firebird
// database: a user with the role QDL_LESEN, which may SELECT from every table and nothing else
// (no generator, no write to the monitoring tables, not the table that keeps the reader's own
// password, nor the operators' password hashes and the rights tables: a letter needs none of
// them). No view and no procedure, function or package either: they read with the rights their
// owner gave them, the secret tables' too, which the catalogue does not always show; the
// program's structure makes none, and a data source writes the join itself. A read-only
// transaction alone does not keep such SQL from moving a generator or ending other attachments.
//
// The role, its grants and the role's grant to the user are made through an attachment of the
// program's own account where something is missing, which must then be allowed to (the
// database's owner or an administrator). Embedded, the engine takes the user QDL_LESER as it
// stands, without a password.
//
// On a server the reader is a user of the server's user list, one per database (QDL_LESER_, the
// database's code and a random part: a server holds several databases, each of which keeps its
// own password). An administrator sets it up (setUpReaderAccount): a new user with a random
// password, which the database keeps in the table LESEKONTO, scrambled as the settings files
// keep passwords. Every seat holds the program's account, which owns the database and may hang
// code on anything in it: the administrator's attachment runs none of it (no database triggers;
// only DDL, grants and looks at system tables), and the row is written by the new reader
// itself. No set-up changes an existing account's password; it drops the readers that earlier
// set-ups made for this database, known by the code in their names, which only an administrator
// writes. The program's account only reads that row; it needs no right on the user list, and
// nothing of the password lies in the security database. Seats log in with the kept password and
// never with one they know to be stale. The password is scrambled with the key in force, so
// every seat of a database takes the same key (the shared installation INI's).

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

// Sets up, on a server, a new reader of the database `admin` names, in place of the one before: the
// user with its password (no set-up changes an existing account's password), the row of LESEKONTO,
// the role and its grants; every right on LESEKONTO but its owner's and a program account's SELECT
// is taken back, and the role from every other user. So is everyone's (PUBLIC's) right to read the
// operators' and rights tables or any view, or to run a routine, which would let the reader read
// them: returned are the GRANT statements that accounts of the server which used one only so need
// now, every name in them quoted (one whose names no typed line carries, a line break or another
// control character, the set-up gives itself); a data source's opening takes no such right back,
// and refuses to read while one stands. `admin` must be allowed to change the server's user list:
// SYSDBA, or an account with the user list's administrator role that holds RDB$ADMIN in the
// database (the attachment goes under that role, without the database's triggers). The readers
// earlier set-ups made for this database are dropped; seats reading at that moment read on, the
// next attachment takes the new reader. `programUsers`, accounts the seats log in with (named as a
// login names them: in double quotes as written, any other in upper case; one longer than the
// server holds is refused before anything runs), are given the right to read LESEKONTO and what
// they read only through PUBLIC (over the same attachment: no administrator types a GRANT in a tool
// that runs the owner's triggers); an account the user list does not know is refused before
// anything is made, as is a LESEKONTO the database's owner made in another shape than a plain table
// (a view, a temporary table, a CHECK). Throws a ReaderAccountError, in German, saying what failed
// and what to do, the server's words last. Embedded nothing is needed: returns none.
std::optional<QStringList> setUpReaderAccount(const db::ConnectionParams& admin,
                                              const QStringList& programUsers = {});

// What `--set-up-reader` prints once it set up the reader of `database`: that it did, for which
// `programUsers`, and the `grantsDue` it returned, with the way SYSDBA types them that runs none
// of the owner's code.
QString readerSetUpReport(const QString& database, const QStringList& programUsers,
                          const QStringList& grantsDue);

// A connection to the database of `main` as the reader, opened. Role and grants are checked on
// every call, so that tables added since get their grant: what is missing is made through an
// attachment of `main`'s account, but for a table that account may not grant (a data source
// reading it then fails: readerRefusal), and a right on a view or routine that reached the
// role or the reader is taken back (where the account may not, a ReaderAccountError says who
// does). While everyone (PUBLIC) may read the operators' or rights tables or a view, or run a
// routine, it takes that right back from no one and throws a ReaderAccountError saying so. On a
// server the reader's kept password is read under `main`'s account; where the database has no
// reader yet (or its password no longer fits) and `main` may administer the user list, it is
// set up as by setUpReaderAccount (but for that right), else a ReaderAccountError says what to
// do. Embedded, the reader's own attachment looks first, and `main`'s is made only when
// something is missing. Other server types than Firebird know no such account: their connection
// goes under `main`'s user.
std::unique_ptr<db::Connection> openReaderConnection(const db::ConnectionParams& main);

// The statements that let the reader read every table it may read and lacks that the
// connection's account owns, for the structure update, whose account owns what it made and so
// may grant it; none where the database has no reader's role yet.
QStringList readerGrantsDue(db::Connection& connection);

// A refusal to read met by a data source on `reader`, in German: which table, and who may give
// the right; or that data sources read no view and run no routine, and, where the catalogue shows
// that it reads one, no secret table. Any other error as it is.
db::SqlError readerRefusal(const db::SqlError& error, db::Connection& reader);

}  // namespace qdl
