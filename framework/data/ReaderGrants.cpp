/*
 * Brings the rights in the database to the state the reader needs, judging by the catalogue rather
 * than by whether a statement succeeded, since several seats may set up at once. grantReading()
 * makes the role, clears forbidden rights, grants the tables and gives the role to the reader.
 * Where it takes reading from PUBLIC, it returns the grants that other accounts then need, and
 * grantProgramUsers() and grantUntypeable() carry out part of that list and shorten it. The
 * remaining functions guard the login table: who may hold rights on it, and the reader's right to
 * write its row, which is given and taken back again.
 */
#include "framework/data/ReaderAccount.h"
#include "framework/data/ReaderAccountTexts_p.h"
#include "framework/data/ReaderCatalogue_p.h"
#include "framework/data/ReaderGrants_p.h"
#include "framework/sql/TriggerFreeSession.h"

#include <algorithm>
#include <map>

namespace qdl::readeraccount {
namespace {

// Takes back each of `found` that `still` lists again after the try; throws where one stays.
void revokeEach(db::Connection& admin, const std::vector<GrantedRight>& found,
                const std::function<std::vector<GrantedRight>()>& still) {
  // `still` has to repeat the query that produced `found`, because what it lists afterwards
  // decides, not the errors of the single statements. With nothing found, neither the user nor the
  // second look costs a query.
  if (found.empty()) return;
  const QString user = attachedUser(admin);
  // A right for which no statement can be written is passed over here; the second look lists it
  // again, and the function throws.
  for (const GrantedRight& right : found)
    if (const std::optional<QString> revoke = revokeStatement(right, user)) {
      try {
        admin.executeImmediate(*revoke);
      } catch (const db::SqlError&) {
        // Judged by the second look.
      }
    }
  const std::vector<GrantedRight> left = still();
  if (left.empty()) return;
  // The text names one right, the first left; it may also be one that was granted after the first
  // look.
  throw rightKeptRefused(left.front(), user);
}

// Each account of the server's user list that reads one of `reads` only through PUBLIC, and the
// statement that gives it its own right, without which it no longer logs in once PUBLIC's goes:
// not SYSDBA, the owner, a reader, nor an account holding its own right.
std::vector<DueGrant> ownGrantsDue(db::Connection& admin, const std::vector<GrantedRight>& reads) {
  // These selects are placed as scalar subqueries into the query below, so each may yield one row
  // at most. They share its :T, the object's name.
  static const std::map<int, QString> owners{
      {0, QStringLiteral("select rdb$owner_name from rdb$relations where rdb$relation_name = :T")},
      {5, QStringLiteral("select first 1 rdb$owner_name from rdb$procedures where "
                         "rdb$procedure_name = :T and rdb$package_name is null")},
      {15, QStringLiteral("select first 1 rdb$owner_name from rdb$functions where "
                          "rdb$function_name = :T and rdb$package_name is null")},
      {18, QStringLiteral("select rdb$owner_name from rdb$packages where rdb$package_name = :T")}};
  // PUBLIC may hold the same right from two grantors or on several columns; one entry is enough,
  // or an account would be listed twice for it. The pointers refer into `reads`. Object types
  // without an owner query are left out, so owners.at() below finds its key.
  std::vector<const GrantedRight*> distinct;
  for (const GrantedRight& read : reads)
    if (owners.count(read.objectType) &&
        std::none_of(distinct.begin(), distinct.end(), [&](const GrantedRight* seen) {
          return seen->relation == read.relation && seen->privilege == read.privilege &&
                 seen->objectType == read.objectType;
        }))
      distinct.push_back(&read);
  std::vector<DueGrant> grants;
  // "is distinct from" also holds where the owner's query yields no row; with "<>" the comparison
  // would be unknown and would drop all accounts. "distinct" folds an account that the user list
  // shows under more than one authentication plugin.
  for (const GrantedRight* right : distinct)
    for (const QString& user :
         column(admin,
                QStringLiteral(
                    "select distinct trim(u.sec$user_name) from sec$users u "
                    "where u.sec$user_name <> 'SYSDBA' and u.sec$user_name not starting with :U "
                    "and u.sec$user_name is distinct from (%1) and not exists (select 1 from "
                    "rdb$user_privileges p where p.rdb$user = u.sec$user_name and "
                    "p.rdb$user_type = 8 and p.rdb$relation_name = :T and p.rdb$privilege = :P "
                    "and p.rdb$object_type = :O) order by 1")
                    .arg(owners.at(right->objectType)),
                {{QStringLiteral("U"), QString::fromLatin1(kReaderUser)},
                 {QStringLiteral("T"), right->relation},
                 {QStringLiteral("P"), right->privilege},
                 {QStringLiteral("O"), right->objectType}}))
      grants.push_back({*right, user});
  return grants;
}

// Gives `user` its own `right` to read a table or run a routine, unless it holds it.
void grantOwn(db::Connection& admin, const QString& user, const GrantedRight& right) {
  // Just reading and executing have a word here, and at() throws for any other privilege. The
  // callers' rights are of these two kinds: kForbiddenRight picks S and X, and the login table's
  // read is S.
  static const std::map<QString, QString> privileges{
      {QStringLiteral("S"), QStringLiteral("select")},
      {QStringLiteral("X"), QStringLiteral("execute")}};
  // A right limited to a column has a field name and does not count, so the grant for the whole
  // object is still made.
  const auto missing = [&] {
    return column(admin,
                  QStringLiteral("select 1 from rdb$user_privileges where rdb$user = :U and "
                                 "rdb$user_type = 8 and rdb$relation_name = :T and "
                                 "rdb$privilege = :P and rdb$object_type = :O and "
                                 "rdb$field_name is null"),
                  {{QStringLiteral("U"), user},
                   {QStringLiteral("T"), right.relation},
                   {QStringLiteral("P"), right.privilege},
                   {QStringLiteral("O"), right.objectType}})
        .isEmpty();
  };
  // `missing` is asked anew in each attempt, so a grant that another seat completed during the
  // conflict is accepted as done.
  untilNoConflict([&] {
    makeUnlessThere(admin, missing,
                    QStringLiteral("grant %1 on %2 to user %3")
                        .arg(privileges.at(right.privilege),
                             objectKind(right) + quotedName(right.relation), quotedName(user)));
  });
}

}  // namespace

// A column right S on KENNWORT of LESEKONTO, held by role R and granted by SYSDBA, becomes for any
// other user: revoke select ("KENNWORT") on "LESEKONTO" from role "R" granted by "SYSDBA". An
// unknown privilege or grantee type, such as the membership M, gives no statement.
std::optional<QString> revokeStatement(const GrantedRight& right, const QString& currentUser) {
  static const std::map<QString, QString> privileges{
      {QStringLiteral("S"), QStringLiteral("select")},
      {QStringLiteral("I"), QStringLiteral("insert")},
      {QStringLiteral("U"), QStringLiteral("update")},
      {QStringLiteral("D"), QStringLiteral("delete")},
      {QStringLiteral("R"), QStringLiteral("references")},
      {QStringLiteral("X"), QStringLiteral("execute")}};
  static const std::map<int, QString> grantees{
      {1, QStringLiteral("view ")},      {2, QStringLiteral("trigger ")},
      {5, QStringLiteral("procedure ")}, {8, QStringLiteral("user ")},
      {13, QStringLiteral("role ")},     {15, QStringLiteral("function ")},
      {18, QStringLiteral("package ")}};
  const auto privilege = privileges.find(right.privilege);
  const auto grantee = grantees.find(right.granteeType);
  if (privilege == privileges.end() || grantee == grantees.end()) return std::nullopt;
  // PUBLIC is a keyword here and stands bare; written as a quoted user it would be an account's
  // name.
  const QString to = right.granteeType == 8 && right.grantee == QStringLiteral("PUBLIC")
                         ? QStringLiteral("PUBLIC")
                         : grantee->second + quotedName(right.grantee);
  // Without GRANTED BY, a revoke concerns the grants of the current user, so another grantor's has
  // to be named. The five parts go in through one arg() call, so a name containing %1 is not taken
  // for a placeholder.
  return QStringLiteral("revoke %1%2 on %3 from %4%5")
      .arg(privilege->second,
           right.field.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(quotedName(right.field)),
           objectKind(right) + quotedName(right.relation), to,
           right.grantor == currentUser
               ? QString()
               : QStringLiteral(" granted by ") + quotedName(right.grantor));
}

// `missing` is asked twice: before, to spare the statement, and after a failure, to see whether
// another seat made the thing meanwhile. In that case the error no longer matters; otherwise the
// original one is thrown on.
void makeUnlessThere(db::Connection& admin, const std::function<bool()>& missing,
                     const QString& make) {
  if (!missing()) return;
  try {
    admin.executeImmediate(make);
  } catch (const db::SqlError&) {
    if (missing()) throw;
  }
}

// `change` runs from its beginning in each attempt, so it has to bear repetition. Just conflicts
// are retried: with kSetUpAttempts at 8, the eighth conflict in a row is thrown, and any other
// error at once.
void untilNoConflict(const std::function<void()>& change) {
  for (int attempt = 1;; ++attempt) {
    try {
      change();
      return;
    } catch (const db::SqlError& error) {
      if (!error.isConflict() || attempt >= kSetUpAttempts) throw;
    }
  }
}

QString grantStatement(const QString& relation) {
  return QStringLiteral("grant select on %1 to role %2")
      .arg(quotedName(relation), QString::fromLatin1(kReaderRole));
}

// The order matters: the role has to exist before rights can be granted to it, and its forbidden
// rights are gone before `user` is made a member. The returned list holds the grants other
// accounts need now that PUBLIC's are gone; it is empty where PUBLIC held none.
std::vector<DueGrant> grantReading(db::Connection& admin, const QString& user,
                                   PublicReads publicReads) {
  const QString role = QString::fromLatin1(kReaderRole);
  makeUnlessThere(
      admin, [&] { return !roleExists(admin); }, QStringLiteral("create role ") + role);
  revokeEach(admin, readerForbiddenRights(admin), [&] { return readerForbiddenRights(admin); });
  std::vector<DueGrant> grantsDue;
  if (const std::vector<GrantedRight> reads = publicForbiddenRights(admin); !reads.empty()) {
    // Refusing comes before any change to PUBLIC's rights; the role and the reader's own revokes
    // are done by then.
    if (publicReads == PublicReads::Refuse)
      throw publicReadRefused(admin.params().database, reads.front());
    // The accounts are collected before the revoke: if the user list cannot be read, this throws
    // while PUBLIC's rights still stand and nobody has lost access.
    grantsDue = ownGrantsDue(admin, reads);
    revokeEach(admin, reads, [&] { return publicForbiddenRights(admin); });
  }
  // One table that refuses its grant does not stop the others. It stays in ungrantedRelations(),
  // so readerHasEveryGrant() answers no afterwards. A lost connection or a cancel would fail for
  // the rest as well and ends the set-up.
  for (const QString& relation : ungrantedRelations(admin)) {
    try {
      makeUnlessThere(
          admin, [&] { return !ungrantedRelations(admin, relation).isEmpty(); },
          grantStatement(relation));
    } catch (const db::SqlError& error) {
      if (error.isLostConnection() || error.isCancelled()) throw;
    }
  }
  makeUnlessThere(
      admin, [&] { return !roleGrantedTo(admin, user); },
      QStringLiteral("grant %1 to user %2").arg(role, quotedName(user)));
  return grantsDue;
}

// Asked on the reader's own attachment. The role comes first: attached without it, the reader
// could not use the role's grants however complete they are, and the further queries are skipped.
bool readerHasEveryGrant(db::Connection& reader) {
  return column(reader, QStringLiteral("select current_role from rdb$database")) ==
             QStringList{QString::fromLatin1(kReaderRole)} &&
         ungrantedRelations(reader).isEmpty() && readerForbiddenRights(reader).empty() &&
         publicForbiddenRights(reader).empty();
}

// The condition spells out what may stay: whatever the owner holds, and a plain account's own
// select. An account's insert goes, as do rights of roles, PUBLIC and routines. A reader's insert
// and update go too, so running this after letReaderWriteLogin() undoes it.
void keepLoginTableClosed(db::Connection& admin) {
  const QString where = QStringLiteral(
      "p.rdb$relation_name = :L and not (p.rdb$user_type = 8 and (p.rdb$user = (select "
      "r.rdb$owner_name from rdb$relations r where r.rdb$relation_name = :L) or "
      "(p.rdb$privilege = 'S' and p.rdb$user <> 'PUBLIC' and p.rdb$user not starting with :U)))");
  const QVariantMap params{{QStringLiteral("L"), QString::fromLatin1(kReaderLoginTable)},
                           {QStringLiteral("U"), QString::fromLatin1(kReaderUser)}};
  revokeEach(admin, rightsWhere(admin, QString(), where, params),
             [&] { return rightsWhere(admin, QString(), where, params); });
}

// The table counts as protected once its security class has a row in rdb$security_classes. A
// database without the table also passes, since the query then finds nothing.
void keepLoginTableProtected(db::Connection& admin) {
  const auto unprotected = [&] {
    return !column(admin,
                   QStringLiteral("select 1 from rdb$relations r where r.rdb$relation_name = :L "
                                  "and not exists (select 1 from rdb$security_classes c where "
                                  "c.rdb$security_class = r.rdb$security_class)"),
                   {{QStringLiteral("L"), QString::fromLatin1(kReaderLoginTable)}})
                .isEmpty();
  };
  const QString table = QString::fromLatin1(kReaderLoginTable);
  // Seats setting up at once make the class at once too: one of them fails, and looks again.
  for (int attempt = 0; attempt < kSetUpAttempts && unprotected(); ++attempt) {
    try {
      // The grant is there for its side effect, the security class; the revoke right after it
      // takes the right itself away again.
      admin.executeImmediate(
          QStringLiteral("grant select on %1 to role %2").arg(table, kAdminRole));
      admin.executeImmediate(
          QStringLiteral("revoke select on %1 from role %2").arg(table, kAdminRole));
    } catch (const db::SqlError&) {
      // Judged by the next look.
    }
  }
  if (unprotected()) throw loginTableUnprotected();
}

// Insert and update are two rows in the catalogue. If just one is there, perhaps from a set-up
// that broke off, both are granted again, which does no harm to the one held.
void letReaderWriteLogin(db::Connection& admin, const QString& reader) {
  untilNoConflict([&] {
    makeUnlessThere(
        admin, [&] { return readerRightsOnLoginTable(admin, reader).size() < 2; },
        QStringLiteral("grant insert, update on %1 to user %2")
            .arg(QString::fromLatin1(kReaderLoginTable), quotedName(reader)));
  });
}

// The rights are read anew in each round, and the first empty list ends the work. A failed revoke
// is left to the next round, except after a lost connection or a cancel, where another try has no
// chance.
void takeReaderWritingBack(db::Connection& admin, const QString& reader) {
  for (int attempt = 0; attempt < kSetUpAttempts; ++attempt) {
    for (const GrantedRight& right : readerRightsOnLoginTable(admin, reader)) {
      try {
        if (const std::optional<QString> revoke = revokeStatement(right, attachedUser(admin)))
          admin.executeImmediate(*revoke);
      } catch (const db::SqlError& error) {
        if (error.isLostConnection() || error.isCancelled()) throw;
      }
    }
    if (readerRightsOnLoginTable(admin, reader).empty()) return;
  }
}

// With grants due to A and B on "V" and A named as program user, A receives select on LESEKONTO
// and on "V", and `due` keeps B's entry. Names are compared exactly, so they have to be written as
// the user list has them.
void grantProgramUsers(db::Connection& admin, const QStringList& programUsers,
                       std::vector<DueGrant>& due) {
  for (const QString& user : programUsers) {
    GrantedRight loginTableRead;
    loginTableRead.relation = QString::fromLatin1(kReaderLoginTable);
    loginTableRead.privilege = QStringLiteral("S");
    std::vector<GrantedRight> theirs{loginTableRead};
    // The predicate also gathers the right it removes. It has to copy it, because erase_if moves
    // later elements over the removed ones.
    std::erase_if(due, [&](const DueGrant& grant) {
      if (grant.user != user) return false;
      theirs.push_back(grant.right);
      return true;
    });
    for (const GrantedRight& right : theirs) grantOwn(admin, user, right);
  }
}

// What stays in `due` can be typed by an administrator as printed. A statement that cannot, judged
// on the very text grantText() would show, is carried out here instead.
void grantUntypeable(db::Connection& admin, std::vector<DueGrant>& due) {
  std::vector<DueGrant> untypeable;
  std::erase_if(due, [&](const DueGrant& grant) {
    if (typeable(grantText(grant))) return false;
    untypeable.push_back(grant);
    return true;
  });
  // The grants run after the list has been sorted out, so no statement is executed from inside the
  // predicate.
  for (const DueGrant& grant : untypeable) grantOwn(admin, grant.user, grant.right);
}

}  // namespace qdl::readeraccount
