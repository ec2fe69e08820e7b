#pragma once
// What the reader's set-up looks up in the catalogue: the tables the reader never reads, the
// rights granted (rdb$user_privileges), the role, LESEKONTO, and what a refused name is. Looks
// only: nothing here changes the database.

#include "framework/sql/FirebirdNames.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <cstdint>
#include <optional>
#include <vector>

namespace qdl::readeraccount {

inline constexpr std::intptr_t kLoginRefused = 335544472;  // isc_login
inline constexpr std::intptr_t kNoPermission = 335544352;  // isc_no_priv
// An attachment without the database's triggers asked by an account that is neither SYSDBA nor
// the owner nor attached under RDB$ADMIN.
inline constexpr std::intptr_t kTaskDenied = 335544788;  // isc_adm_task_denied
// The role under which an account that administers the server's user list may change it; an
// account not granted the role attaches without one.
inline const QString kAdminRole = QStringLiteral("RDB$ADMIN");
// Seats setting the reader up at the same moment: each one that has to try again lost to one
// that finished, at most twice to each (it dropped the loser's reader, and its row went in
// while the loser's next one waited): enough for four at once.
inline constexpr int kSetUpAttempts = 8;

QString quotedText(const QString& text);

// The first column of every row of `sql`.
QStringList column(db::Connection& connection, const QString& sql, const QVariantMap& params = {});
// The same, of the server's user list as it stands: Firebird 3 shows a transaction SEC$USERS as
// it was at the transaction's first look, and a cursor outside a transaction of ours runs in
// the connection's long read-only one.
QStringList userListColumn(db::Connection& connection, const QString& sql,
                           const QVariantMap& params);

QString attachedUser(db::Connection& connection);

// What no letter needs and the reader never reads: the reader's own password, the operators'
// password hashes and the rights tables.
bool secretTable(const QString& name);
// A common table expression SECRET: the secret tables that the database holds.
QString secretRelations();
// Tables of the program that the role may not read yet (after secretRelations(), the role as
// :R); the system's own are readable by everyone already. No view: see readerForbiddenRights.
extern const char* const kUngrantedRelations;
// Of all, or of `only`.
QStringList ungrantedRelations(db::Connection& connection, const QString& only = {});

// A right as rdb$user_privileges keeps it.
struct GrantedRight {
  QString relation;
  QString privilege;  // S, I, U, D, R
  QString field;      // a column's right; empty for the table's
  QString grantee;
  int granteeType = 0;
  QString grantor;
  int objectType = 0;  // 0 table or view, 5 procedure, 15 function, 18 package
};

// The kind of the right's object as statements name it ("PROCEDURE "), none for a table or view.
QString objectKind(const GrantedRight& right);
// The rights `where` picks (after `with`, a common table expression it uses).
std::vector<GrantedRight> rightsWhere(db::Connection& connection, const QString& with,
                                      const QString& where, const QVariantMap& params);
// Rights that must not reach the reader and are ours to take back: its role's (an older version
// granted LESEKONTO and every view) and a reader's own. Only reading counts: the reader writes
// nothing.
std::vector<GrantedRight> readerForbiddenRights(db::Connection& connection);
// Everyone's rights that must not reach the reader, which reach it too. Other accounts may log
// in or work through them (older sites gave their tables to PUBLIC): only the administrator's
// set-up takes them back.
std::vector<GrantedRight> publicForbiddenRights(db::Connection& connection);
// The rights of `reader` on LESEKONTO.
std::vector<GrantedRight> readerRightsOnLoginTable(db::Connection& admin, const QString& reader);

bool roleExists(db::Connection& connection);
bool roleGrantedTo(db::Connection& connection, const QString& user);
bool loginTableExists(db::Connection& connection);
// How an existing LESEKONTO differs from the plain table the set-up makes, as a German clause
// ("sie ist eine Sicht (View)"): a view, a temporary or external table, a computed column, a
// CHECK of its own or of a column's domain, a column missing; none where it does not, or where
// the database has none.
struct LoginTableFault {
  QString clause;
  bool view = false;
};
std::optional<LoginTableFault> loginTableFault(db::Connection& connection);
// Whether the attachment's account reads LESEKONTO without a grant: SYSDBA and the database's
// owner.
bool readsLoginTableUngranted(db::Connection& connection);

// What a name the server refused is, and whether it reads a secret table.
struct ObjectRead {
  enum class Kind { Table, View, Routine };
  Kind kind = Kind::Table;
  bool readsSecret = false;
};
// None where the catalogue knows no such relation. `routine`: the server named a procedure,
// function or package.
std::optional<ObjectRead> objectRead(db::Connection& connection, const QString& name, bool routine);

}  // namespace qdl::readeraccount
