#include "framework/data/ReaderAccount.h"

#include "base/uScramble.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace qdl {
namespace {

constexpr std::intptr_t kLoginRefused = 335544472;  // isc_login
constexpr std::intptr_t kNoPermission = 335544352;  // isc_no_priv
// An attachment without the database's triggers asked by an account that is neither SYSDBA nor
// the owner nor attached under RDB$ADMIN.
constexpr std::intptr_t kTaskDenied = 335544788;  // isc_adm_task_denied
// The user's tag in which an earlier version kept the reader's password.
const QString kOldPasswordTag = QStringLiteral("KENNWORT");
// The role under which an account that administers the server's user list may change it; an
// account not granted the role attaches without one.
const QString kAdminRole = QStringLiteral("RDB$ADMIN");
// The one row of LESEKONTO.
constexpr int kLoginRow = 1;
// The letters of a reader's name after kReaderUser and "_": only the set-up makes such names.
// 32 of them, five bits each.
const QString kReaderNameLetters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
// A reader's name is kReaderUser, "_", the database's code (databaseCode), "_" and random
// letters: a user's name is the one thing of it that only an administrator writes (a user may
// change its own tags and names), so the code ties the reader to its database. 31 letters, the
// most Firebird 3 takes.
constexpr int kDatabaseCodeLength = 12;
constexpr int kReaderRandomLength = 8;
// The name of an earlier version's reader: kReaderUser, "_" and 12 random letters, naming no
// database. Seats still log in with it; no set-up drops it.
constexpr int kEarlierReaderRandomLength = 12;
// Seats setting the reader up at the same moment: each one that has to try again lost to one
// that finished, at most twice to each (it dropped the loser's reader, and its row went in
// while the loser's next one waited): enough for four at once.
constexpr int kSetUpAttempts = 8;

struct ReaderLogin {
  QString user;
  QString password;
  bool operator==(const ReaderLogin&) const = default;
};

QString quotedName(const QString& name) {
  QString text = name;
  text.replace(u'"', QStringLiteral("\"\""));
  return u'"' + text + u'"';
}

QString quotedText(const QString& text) {
  QString quoted = text;
  quoted.replace(u'\'', QStringLiteral("''"));
  return u'\'' + quoted + u'\'';
}

// The first column of every row of `sql`.
QStringList column(db::Connection& connection, const QString& sql, const QVariantMap& params = {}) {
  const std::unique_ptr<db::Statement> statement = connection.prepare(sql);
  for (auto it = params.begin(); it != params.end(); ++it) statement->setParam(it.key(), *it);
  statement->open();
  QStringList values;
  while (statement->next()) values << statement->value(0).toString().trimmed();
  statement->close();
  return values;
}

// The same, of the server's user list as it stands: Firebird 3 shows a transaction SEC$USERS as
// it was at the transaction's first look, and a cursor outside a transaction of ours runs in
// the connection's long read-only one.
QStringList userListColumn(db::Connection& connection, const QString& sql,
                           const QVariantMap& params) {
  if (connection.inTransaction()) return column(connection, sql, params);
  connection.startTransaction();
  try {
    const QStringList values = column(connection, sql, params);
    connection.commit();
    return values;
  } catch (...) {
    if (connection.inTransaction()) connection.rollback();
    throw;
  }
}

QString randomText(int length, const QString& alphabet) {
  QString text;
  for (int i = 0; i < length; ++i)
    text += alphabet.at(QRandomGenerator::system()->bounded(alphabet.size()));
  return text;
}

QString newPassword() {
  // About 140 bits; Srp takes any length, letters and digits need no quoting anywhere.
  return randomText(24,
                    QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"));
}

// The beginning of the names of the readers that set-ups made for the database of `code`.
QString readerPrefix(const QString& code) {
  return QString::fromLatin1(kReaderUser) + u'_' + code + u'_';
}

// A name of its own for each reader: the server's user list is one for all its databases, and
// each set-up makes a new reader.
QString newReaderName(const QString& code) {
  return readerPrefix(code) + randomText(kReaderRandomLength, kReaderNameLetters);
}

// Whether `user` has the form of a name newReaderName (or an earlier version) makes, which only
// an administrator can bring into the user list; the program's account can write any name into
// LESEKONTO.
bool readerShaped(const QString& user) {
  static const QRegularExpression shape(
      QStringLiteral("^%1_([%2]{%3}|[%2]{%4}_[%2]{%5})$")
          .arg(QString::fromLatin1(kReaderUser), kReaderNameLetters)
          .arg(kEarlierReaderRandomLength)
          .arg(kDatabaseCodeLength)
          .arg(kReaderRandomLength));
  return shape.match(user).hasMatch();
}

QString scrambled(const QString& plain) {
  return u'#' + TextToCharCodes(ScrambleText(plain, false));
}

QString unscrambled(const QString& stored) {
  return ScrambleText(CharCodesToText(stored.mid(1)), false);
}

// What no letter needs and the reader never reads: the reader's own password, the operators'
// password hashes and the rights tables.
const std::array<const char*, 7> kSecretTables{
    "LESEKONTO",     "OPERATOR",         "RECHTE_GRUPPE",   "RECHTE_ACTION",
    "RECHTE_SPERRE", "RECHTE_SPEEDMENU", "RECHTE_AUTOSTART"};

bool secretTable(const QString& name) {
  return std::any_of(kSecretTables.begin(), kSecretTables.end(),
                     [&](const char* secret) { return name == QLatin1String(secret); });
}

// A common table expression SECRET: kSecretTables that the database holds.
QString secretRelations() {
  QStringList names;
  for (const char* table : kSecretTables) names << quotedText(QString::fromLatin1(table));
  return QStringLiteral(
             "with SECRET (NAME) as (select rdb$relation_name from rdb$relations "
             "where rdb$relation_name in (%1)) ")
      .arg(names.join(QStringLiteral(", ")));
}

// Tables of the program that the role may not read yet; the system's own are readable by
// everyone already. No view: see kForbiddenRight.
const char* const kUngrantedRelations =
    "select r.rdb$relation_name from rdb$relations r "
    "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null "
    "and r.rdb$relation_name not in (select NAME from SECRET) and not exists ("
    "select 1 from rdb$user_privileges p where p.rdb$user = :R and p.rdb$user_type = 13 "
    "and p.rdb$relation_name = r.rdb$relation_name and p.rdb$privilege = 'S' "
    "and p.rdb$field_name is null)";

// A right (p, a row of rdb$user_privileges after SECRET) that must not reach the reader: to
// read a secret table or any view, to run any procedure, function or package. A view or a
// routine reads with the rights its owner gave it, a secret table's too, and the catalogue does
// not always show it (a subquery in a view's select list leaves no dependency; a routine may run
// any text); the program's structure makes none, and a data source writes the join itself. A
// table's computed column reads with the reader's own rights.
const char* const kForbiddenRight =
    "((p.rdb$object_type = 0 and p.rdb$privilege = 'S' and (p.rdb$relation_name in "
    "(select NAME from SECRET) or exists (select 1 from rdb$relations v where "
    "v.rdb$relation_name = p.rdb$relation_name and v.rdb$view_blr is not null and "
    "coalesce(v.rdb$system_flag, 0) = 0))) or (p.rdb$privilege = 'X' and "
    "p.rdb$object_type in (5, 15, 18) and p.rdb$relation_name not in ("
    "select rdb$procedure_name from rdb$procedures where rdb$system_flag = 1 union "
    "select rdb$function_name from rdb$functions where rdb$system_flag = 1 union "
    "select rdb$package_name from rdb$packages where rdb$system_flag = 1)))";

// Of all, or of `only`.
QStringList ungrantedRelations(db::Connection& connection, const QString& only = {}) {
  QString sql = secretRelations() + QString::fromLatin1(kUngrantedRelations);
  QVariantMap params{{QStringLiteral("R"), QString::fromLatin1(kReaderRole)}};
  if (!only.isEmpty()) {
    sql += QStringLiteral(" and r.rdb$relation_name = :T");
    params.insert(QStringLiteral("T"), only);
  }
  return column(connection, sql, params);
}

// A right as rdb$user_privileges keeps it, and the statement that takes it back.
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
QString objectKind(const GrantedRight& right) {
  static const std::map<int, QString> kinds{{5, QStringLiteral("PROCEDURE ")},
                                            {15, QStringLiteral("FUNCTION ")},
                                            {18, QStringLiteral("PACKAGE ")}};
  const auto kind = kinds.find(right.objectType);
  return kind == kinds.end() ? QString() : kind->second;
}

// The right as the texts show it: "SELECT ON V", "EXECUTE ON PROCEDURE P".
QString rightText(const GrantedRight& right) {
  return (right.privilege == QStringLiteral("X") ? QStringLiteral("EXECUTE ON ")
                                                 : QStringLiteral("SELECT ON ")) +
         objectKind(right) + right.relation;
}

// What a text calls a forbidden right's object that is no secret table, and what the right lets
// do with it.
QString objectNoun(const GrantedRight& right) {
  switch (right.objectType) {
    case 5:
      return QStringLiteral("die Prozedur");
    case 15:
      return QStringLiteral("die Funktion");
    case 18:
      return QStringLiteral("das Paket");
    default:
      return QStringLiteral("die Sicht");
  }
}

QString verbOf(const GrantedRight& right) {
  return right.privilege == QStringLiteral("X") ? QStringLiteral("ausführen")
                                                : QStringLiteral("lesen");
}

// The REVOKE of `right`, given by whoever gave it (an administrator may name the grantor); none
// for a right or grantee of a kind no program of ours gives.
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
  const QString to = right.granteeType == 8 && right.grantee == QStringLiteral("PUBLIC")
                         ? QStringLiteral("PUBLIC")
                         : grantee->second + quotedName(right.grantee);
  return QStringLiteral("revoke %1%2 on %3 from %4%5")
      .arg(privilege->second,
           right.field.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(quotedName(right.field)),
           objectKind(right) + quotedName(right.relation), to,
           right.grantor == currentUser
               ? QString()
               : QStringLiteral(" granted by ") + quotedName(right.grantor));
}

// The rights `where` picks (after `with`, a common table expression it uses).
std::vector<GrantedRight> rightsWhere(db::Connection& connection, const QString& with,
                                      const QString& where, const QVariantMap& params) {
  const std::unique_ptr<db::Statement> statement = connection.prepare(
      with +
      QStringLiteral("select trim(p.rdb$relation_name), p.rdb$privilege, "
                     "trim(p.rdb$field_name), trim(p.rdb$user), p.rdb$user_type, "
                     "trim(p.rdb$grantor), p.rdb$object_type from rdb$user_privileges p "
                     "where ") +
      where);
  for (auto it = params.begin(); it != params.end(); ++it) statement->setParam(it.key(), *it);
  statement->open();
  std::vector<GrantedRight> found;
  while (statement->next())
    found.push_back({statement->value(0).toString(), statement->value(1).toString().trimmed(),
                     statement->value(2).toString(), statement->value(3).toString(),
                     statement->value(4).toInt(), statement->value(5).toString(),
                     statement->value(6).toInt()});
  statement->close();
  return found;
}

// Rights that must not reach the reader (kForbiddenRight) and are ours to take back: its role's
// (an older version granted LESEKONTO and every view) and a reader's own. Only reading counts:
// the reader writes nothing.
std::vector<GrantedRight> readerForbiddenRights(db::Connection& connection) {
  return rightsWhere(connection, secretRelations(),
                     QString::fromLatin1(kForbiddenRight) +
                         QStringLiteral(" and ((p.rdb$user = :R and p.rdb$user_type = 13) or "
                                        "(p.rdb$user_type = 8 and p.rdb$user starting with :U))"),
                     {{QStringLiteral("R"), QString::fromLatin1(kReaderRole)},
                      {QStringLiteral("U"), QString::fromLatin1(kReaderUser)}});
}

// Everyone's rights of kForbiddenRight, which reach the reader too. Other accounts may log in or
// work through them (older sites gave their tables to PUBLIC): only the administrator's set-up
// takes them back.
std::vector<GrantedRight> publicForbiddenRights(db::Connection& connection) {
  return rightsWhere(connection, secretRelations(),
                     QString::fromLatin1(kForbiddenRight) +
                         QStringLiteral(" and p.rdb$user_type = 8 and p.rdb$user = 'PUBLIC'"),
                     {});
}

QString attachedUser(db::Connection& connection) {
  return column(connection, QStringLiteral("select trim(current_user) from rdb$database")).value(0);
}

// Takes back each of `found` that `still` lists again after the try; throws where one stays.
void revokeEach(db::Connection& admin, const std::vector<GrantedRight>& found,
                const std::function<std::vector<GrantedRight>()>& still) {
  if (found.empty()) return;
  const QString user = attachedUser(admin);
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
  throw ReaderAccountError(
      QStringLiteral("Die Datenquellen dürfen \"%1\" nicht %4, das Datenbankkonto %2 kann "
                     "ihnen dieses Recht aber nicht nehmen (gegeben hat es %3). Ein "
                     "Administrator des Servers nimmt es zurück, indem er das Konto der "
                     "Datenquellen neu einrichtet (quendorlast --set-up-reader).")
          .arg(left.front().relation, user, left.front().grantor, verbOf(left.front())),
      db::ErrorKind::Other);
}

bool roleGrantedTo(db::Connection& connection, const QString& user) {
  return !column(connection,
                 QStringLiteral("select rdb$user from rdb$user_privileges where rdb$user = :U "
                                "and rdb$relation_name = :R and rdb$privilege = 'M'"),
                 {{QStringLiteral("U"), user},
                  {QStringLiteral("R"), QString::fromLatin1(kReaderRole)}})
              .isEmpty();
}

// Runs `make` unless `missing` says it is done already. Another seat starting its first data
// source may make the same at the same moment: a failed `make` counts when a second look finds
// it made.
void makeUnlessThere(db::Connection& admin, const std::function<bool()>& missing,
                     const QString& make) {
  if (!missing()) return;
  try {
    admin.executeImmediate(make);
  } catch (const db::SqlError&) {
    if (missing()) throw;
  }
}

// Runs `change` again where it met a conflict: administrators setting up at once change the
// user list and LESEKONTO's rights (one security class for all its grants) at once.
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

bool roleExists(db::Connection& connection) {
  return !column(connection,
                 QStringLiteral("select rdb$role_name from rdb$roles where rdb$role_name = :R"),
                 {{QStringLiteral("R"), QString::fromLatin1(kReaderRole)}})
              .isEmpty();
}

QString grantStatement(const QString& relation) {
  return QStringLiteral("grant select on %1 to role %2")
      .arg(quotedName(relation), QString::fromLatin1(kReaderRole));
}

// What becomes of everyone's right to read what the reader never reads.
enum class PublicReads {
  Refuse,    // a data source's opening: no data source reads while it stands
  TakeBack,  // the administrator's set-up
};

// Each account of the server's user list that reads one of `reads` only through PUBLIC, and the
// statement that gives it its own right, without which it no longer logs in once PUBLIC's goes:
// not SYSDBA, the owner, a reader, nor an account holding its own right.
QStringList ownGrantsDue(db::Connection& admin, const std::vector<GrantedRight>& reads) {
  static const std::map<int, QString> owners{
      {0, QStringLiteral("select rdb$owner_name from rdb$relations where rdb$relation_name = :T")},
      {5, QStringLiteral("select first 1 rdb$owner_name from rdb$procedures where "
                         "rdb$procedure_name = :T and rdb$package_name is null")},
      {15, QStringLiteral("select first 1 rdb$owner_name from rdb$functions where "
                          "rdb$function_name = :T and rdb$package_name is null")},
      {18, QStringLiteral("select rdb$owner_name from rdb$packages where rdb$package_name = :T")}};
  std::vector<const GrantedRight*> distinct;
  for (const GrantedRight& read : reads)
    if (owners.count(read.objectType) &&
        std::none_of(distinct.begin(), distinct.end(), [&](const GrantedRight* seen) {
          return seen->relation == read.relation && seen->privilege == read.privilege &&
                 seen->objectType == read.objectType;
        }))
      distinct.push_back(&read);
  QStringList grants;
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
      grants << QStringLiteral("GRANT %1 TO %2").arg(rightText(*right), user);
  return grants;
}

ReaderAccountError publicReadRefused(db::Connection& connection, const GrantedRight& right) {
  const QString why =
      right.objectType == 0 && secretTable(right.relation)
          ? QStringLiteral(
                "Die Datenquellen lesen nichts, solange jedes Konto \"%1\" lesen "
                "darf (ein Recht an PUBLIC): sie dürften sonst Kennwörter oder Rechte "
                "der Benutzer lesen. ")
                .arg(right.relation)
          : QStringLiteral(
                "Die Datenquellen lesen nichts, solange jedes Konto %1 \"%2\" %3 "
                "darf (ein Recht an PUBLIC): Sichten, Prozeduren und Funktionen lesen "
                "mit den Rechten ihres Besitzers, die Datenquellen dürften so auch "
                "Kennwörter oder Rechte der Benutzer lesen. ")
                .arg(objectNoun(right), right.relation, verbOf(right));
  if (isServerDatabase(connection.params().database))
    return ReaderAccountError(
        why + QStringLiteral("Ein Administrator des Servers nimmt dieses Recht zurück, indem er "
                             "das Konto der Datenquellen neu einrichtet (quendorlast "
                             "--set-up-reader); dabei erfährt er, welche Konten danach ein "
                             "eigenes Recht brauchen."),
        db::ErrorKind::Other);
  return ReaderAccountError(
      why + QStringLiteral("Der Besitzer der Datenbank oder SYSDBA nimmt es mit \"REVOKE %1 "
                           "FROM PUBLIC\" zurück; ein Konto, das \"%2\" nur so %3 "
                           "durfte, braucht danach ein eigenes Recht (\"GRANT %1 TO "
                           "<Konto>\").")
                .arg(rightText(right), right.relation, verbOf(right)),
      db::ErrorKind::Other);
}

// The role, its rights and its grant to `user`. A table that this account may not grant (one
// another account made) stays ungranted: only a data source reading it fails, and says so. With
// TakeBack, the statements that accounts which read a secret table, a view or a routine
// through PUBLIC need now.
QStringList grantReading(db::Connection& admin, const QString& user, PublicReads publicReads) {
  const QString role = QString::fromLatin1(kReaderRole);
  makeUnlessThere(
      admin, [&] { return !roleExists(admin); }, QStringLiteral("create role ") + role);
  revokeEach(admin, readerForbiddenRights(admin), [&] { return readerForbiddenRights(admin); });
  QStringList grantsDue;
  if (const std::vector<GrantedRight> reads = publicForbiddenRights(admin); !reads.empty()) {
    if (publicReads == PublicReads::Refuse) throw publicReadRefused(admin, reads.front());
    grantsDue = ownGrantsDue(admin, reads);
    revokeEach(admin, reads, [&] { return publicForbiddenRights(admin); });
  }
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

// Whether the reader's own attachment holds every right grantReading gives and none it takes:
// the role in force (the engine drops a role not granted to the user), every table granted to
// it, no right of kForbiddenRight. Then the program's account has nothing to make,
// and its attachment, which costs as much as the reader's, is spared.
bool readerHasEveryGrant(db::Connection& reader) {
  return column(reader, QStringLiteral("select current_role from rdb$database")) ==
             QStringList{QString::fromLatin1(kReaderRole)} &&
         ungrantedRelations(reader).isEmpty() && readerForbiddenRights(reader).empty() &&
         publicForbiddenRights(reader).empty();
}

// The account name as the server's user list knows it (names are kept in upper case unless
// quoted).
QString userListName(const QString& user) { return user.trimmed().toUpper(); }

// Whether the attachment's account reads LESEKONTO without a grant: SYSDBA and the database's
// owner.
bool readsLoginTableUngranted(db::Connection& connection) {
  return !column(connection, QStringLiteral("select 1 from mon$database where current_user = "
                                            "'SYSDBA' or current_user = mon$owner"))
              .isEmpty();
}

QString loginTableGrant(const QString& user) {
  return QStringLiteral("\"GRANT SELECT ON %1 TO %2\"")
      .arg(QString::fromLatin1(kReaderLoginTable), userListName(user));
}

// The administrator's own run, and why no seat's account may do it, for the texts.
QString administratorsRun(const QString& database) {
  return QStringLiteral(
             "quendorlast --set-up-reader --database %1 --user SYSDBA\n"
             "(das Kennwort in der Umgebungsvariablen QUENDORLAST_DB_PASSWORD). Das Konto, mit "
             "dem sich die Arbeitsplätze anmelden, darf weder die Administratorrolle der "
             "Benutzerliste noch die Rolle RDB$ADMIN haben: sein Kennwort liegt an jedem "
             "Arbeitsplatz, und wer es kennt, wäre damit Administrator des Servers. ")
      .arg(database);
}

// How an administrator sets the reader up, and what `main`'s account then needs, for the texts.
QString setUpHint(const db::ConnectionParams& main, bool grantNeeded) {
  return QStringLiteral(
             "Ein Administrator des Servers richtet es einmal ein, indem er das Programm mit dem "
             "Konto SYSDBA (oder seinem eigenen Konto mit der Administratorrolle der "
             "Benutzerliste und RDB$ADMIN in der Datenbank) so startet:\n") +
         administratorsRun(main.database) +
         (grantNeeded
              ? QStringLiteral("Das Konto %1 braucht danach das Recht, das Kennwort dieses "
                               "Kontos zu lesen, das ihm der Besitzer der Datenbank oder SYSDBA "
                               "mit %2 gibt.")
                    .arg(userListName(main.user), loginTableGrant(main.user))
              : QStringLiteral("Das Konto %1 braucht dafür kein weiteres Recht.")
                    .arg(userListName(main.user)));
}

ReaderAccountError notSetUp(const db::SqlError& error, const db::ConnectionParams& main,
                            bool grantNeeded) {
  return ReaderAccountError(
      QStringLiteral("Die Datenquellen lesen unter einem eigenen Konto, das für diese Datenbank "
                     "auf dem Server noch nicht eingerichtet ist. ") +
          setUpHint(main, grantNeeded),
      error.kind(), error.codes(), error.sqlCode());
}

// The account read the row: it needs no further right.
ReaderAccountError loginNoLongerFits(const db::SqlError& error, const db::ConnectionParams& main,
                                     const QString& reader) {
  return ReaderAccountError(
      QStringLiteral("Der Server nimmt das gespeicherte Kennwort des Kontos %1 nicht an, unter "
                     "dem die Datenquellen lesen (vermutlich wurde es außerhalb des Programms "
                     "geändert, oder die Datenbank kommt von einem anderen Server). ")
              .arg(reader) +
          setUpHint(main, false)
              .replace(QStringLiteral("richtet es einmal ein"),
                       QStringLiteral("richtet es neu ein")),
      error.kind(), error.codes(), error.sqlCode());
}

ReaderAccountError loginTableRefused(const db::SqlError& error, const QString& user) {
  return ReaderAccountError(
      QStringLiteral("Das Datenbankkonto %1 darf das Kennwort des Kontos nicht lesen, unter dem "
                     "die Datenquellen lesen. Der Besitzer der Datenbank oder SYSDBA gibt ihm "
                     "das Recht mit %2.")
          .arg(userListName(user), loginTableGrant(user)),
      error.kind(), error.codes(), error.sqlCode());
}

// The refusal of `account`, which may not change the user list: it names the administrator's
// own run only. Its codes hold kNoPermission.
ReaderAccountError userListRefused(const db::SqlError& error, const db::ConnectionParams& account) {
  std::vector<std::intptr_t> codes = error.codes();
  if (!error.hasCode(kNoPermission)) codes.push_back(kNoPermission);
  return ReaderAccountError(
      QStringLiteral("Das Datenbankkonto %1 darf die Benutzer des Servers nicht ändern und so "
                     "das Konto nicht einrichten, unter dem die Datenquellen lesen. Das tut ein "
                     "Administrator des Servers mit seinem eigenen Konto:\n")
              .arg(userListName(account.user)) +
          administratorsRun(account.database).trimmed(),
      error.kind(), codes, error.sqlCode());
}

bool loginTableExists(db::Connection& connection) {
  return !column(connection,
                 QStringLiteral("select rdb$relation_name from rdb$relations "
                                "where rdb$relation_name = :T"),
                 {{QStringLiteral("T"), QString::fromLatin1(kReaderLoginTable)}})
              .isEmpty();
}

// The row of LESEKONTO as it stands, read in the connection's running transaction (with `lock`,
// locked until it ends); none where the database has no reader yet. Anyone who holds the
// program's account may have written it.
std::optional<ReaderLogin> readLogin(db::Connection& connection, const QString& lock = {}) {
  const std::unique_ptr<db::Statement> statement =
      connection.prepare(QStringLiteral("select BENUTZER, KENNWORT from %1 where ID = %2 %3")
                             .arg(QString::fromLatin1(kReaderLoginTable))
                             .arg(kLoginRow)
                             .arg(lock));
  statement->open();
  std::optional<ReaderLogin> login;
  if (statement->next()) {
    const QString user = statement->value(0).toString().trimmed();
    const QString stored = statement->value(1).toString();
    if (!user.isEmpty()) {
      // A password that does not unscramble is one the server refuses.
      login = ReaderLogin{user, QString()};
      try {
        if (stored.startsWith(u'#')) login->password = unscrambled(stored);
      } catch (const std::exception&) {
      }
    }
  }
  statement->close();
  return login;
}

// The kept login, read under the program's account; a name no set-up gives counts as none.
std::optional<ReaderLogin> keptLogin(db::Connection& program, const QString& programUser) {
  if (!loginTableExists(program)) return std::nullopt;
  try {
    std::optional<ReaderLogin> login = readLogin(program);
    if (login && !readerShaped(login->user)) login.reset();
    return login;
  } catch (const db::SqlError& error) {
    if (error.hasCode(kNoPermission)) throw loginTableRefused(error, programUser);
    throw;
  }
}

// The kept login once a renewal that is changing it has ended: the read waits for the
// transaction that holds the row. The user list takes a renewed password before the row's change
// shows; a renewal that does not end within the lock time-out leaves the row as it was.
std::optional<ReaderLogin> renewedLogin(db::Connection& program, const QString& programUser) {
  db::TransactionOptions waiting;
  waiting.recordVersion = false;
  waiting.readOnly = true;
  program.startTransaction(waiting);
  try {
    std::optional<ReaderLogin> login = keptLogin(program, programUser);
    program.commit();
    return login;
  } catch (const db::SqlError& error) {
    if (program.inTransaction()) program.rollback();
    if (!error.isConflict()) throw;
  }
  return keptLogin(program, programUser);
}

// What names this database in its readers' names (the server's user list is one for all its
// databases): its file and when it was made (a copy or a restore is made anew), as the server
// writes them, whatever the seat's time zone; 60 bits of their hash in kReaderNameLetters.
QString databaseCode(db::Connection& admin) {
  const std::unique_ptr<db::Statement> statement = admin.prepare(
      QStringLiteral("select mon$database_name, cast(mon$creation_date as varchar(30)) "
                     "from mon$database"));
  statement->open();
  QByteArray identity;
  if (statement->next())
    identity = statement->value(0).toString().trimmed().toUtf8() + '\n' +
               statement->value(1).toString().toUtf8();
  statement->close();
  const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256);
  quint64 bits = 0;
  for (int i = 0; i < 8; ++i) bits = bits << 8 | static_cast<quint8>(hash.at(i));
  QString code;
  for (int i = 0; i < kDatabaseCodeLength; ++i, bits <<= 5)
    code += kReaderNameLetters.at(bits >> 59);
  return code;
}

bool userExists(db::Connection& admin, const QString& user) {
  return !userListColumn(admin, QStringLiteral("select 1 from sec$users where sec$user_name = :U"),
                         {{QStringLiteral("U"), user}})
              .isEmpty();
}

// A new reader in the user list. No set-up changes a reader's password: a name the list holds
// already fails. Its error without the statement, which holds the password.
void createReader(db::Connection& admin, const ReaderLogin& login) {
  try {
    admin.executeImmediate(QStringLiteral("create user %1 password %2 using plugin Srp")
                               .arg(quotedName(login.user), quotedText(login.password)));
  } catch (const db::SqlError& error) {
    if (error.hasCode(kNoPermission)) throw userListRefused(error, admin.params());
    throw db::SqlError(error.message(), error.kind(), error.codes(), error.sqlCode());
  }
}

// Drops `user` from the user list; throws where it stays.
void dropReader(db::Connection& admin, const QString& user) {
  makeUnlessThere(
      admin, [&] { return userExists(admin, user); },
      QStringLiteral("drop user %1 using plugin Srp").arg(quotedName(user)));
}

// The readers that earlier set-ups made for this database but `reader`: their names carry the
// database's code, which no other database's set-up writes and no reader can change. No
// administrator among them, of the server or of this database.
QStringList earlierReaders(db::Connection& admin, const QString& code, const QString& reader) {
  static const QRegularExpression random(
      QStringLiteral("^[%1]{%2}$").arg(kReaderNameLetters).arg(kReaderRandomLength));
  const QString prefix = readerPrefix(code);
  QStringList earlier;
  for (const QString& user : userListColumn(
           admin,
           QStringLiteral(
               "select trim(u.sec$user_name) from sec$users u where u.sec$user_name starting "
               "with :P and u.sec$user_name <> :U and u.sec$plugin = 'Srp' and "
               "coalesce(u.sec$admin, false) = false and not exists (select 1 from "
               "rdb$user_privileges p where p.rdb$user = u.sec$user_name and "
               "p.rdb$privilege = 'M' and p.rdb$relation_name = 'RDB$ADMIN')"),
           {{QStringLiteral("P"), prefix}, {QStringLiteral("U"), reader}}))
    if (random.match(user.mid(prefix.size())).hasMatch()) earlier << user;
  return earlier;
}

// The role stays with the reader alone: the reader of the version before (one user for all
// databases of a server, once with its password as a tag) and any account an earlier row named
// lose it. The readers earlier set-ups made for this database (`code`) leave the user list: their
// passwords lay in LESEKONTO, where every program account read them. They keep the role until
// the next set-up, so that a data source reading under one at this moment reads on (a dropped
// user's attachment lives on, a revoked role would fail its next statement).
void retireOtherReaders(db::Connection& admin, const QString& reader, const QString& code) {
  const QStringList earlier = earlierReaders(admin, code, reader);
  for (const QString& user : earlier) untilNoConflict([&] { dropReader(admin, user); });
  const QString where = QStringLiteral(
      "p.rdb$relation_name = :R and p.rdb$privilege = 'M' and p.rdb$user_type = 8 "
      "and p.rdb$user <> :U");
  const QVariantMap params{{QStringLiteral("R"), QString::fromLatin1(kReaderRole)},
                           {QStringLiteral("U"), reader}};
  const auto others = [&] {
    std::vector<GrantedRight> found = rightsWhere(admin, QString(), where, params);
    std::erase_if(found,
                  [&](const GrantedRight& right) { return earlier.contains(right.grantee); });
    return found;
  };
  const QString user = attachedUser(admin);
  for (const GrantedRight& right : others()) {
    try {
      admin.executeImmediate(QStringLiteral("revoke %1 from user %2%3")
                                 .arg(QString::fromLatin1(kReaderRole), quotedName(right.grantee),
                                      right.grantor == user ? QString()
                                                            : QStringLiteral(" granted by ") +
                                                                  quotedName(right.grantor)));
    } catch (const db::SqlError&) {
      // Judged by the look below.
    }
  }
  if (!others().empty())
    throw ReaderAccountError(
        QStringLiteral("Die Rolle %1 konnte anderen Konten als %2 nicht genommen werden.")
            .arg(QString::fromLatin1(kReaderRole), reader),
        db::ErrorKind::Other);
  const QString old = QString::fromLatin1(kReaderUser);
  makeUnlessThere(
      admin,
      [&] {
        return !userListColumn(admin,
                               QStringLiteral("select sec$key from sec$user_attributes "
                                              "where sec$user_name = :U and sec$key = :K"),
                               {{QStringLiteral("U"), old}, {QStringLiteral("K"), kOldPasswordTag}})
                    .isEmpty();
      },
      QStringLiteral("alter user %1 tags (drop %2)").arg(old, kOldPasswordTag));
}

// LESEKONTO keeps only what the set-up leaves: its owner's rights, and the right to read it that
// an administrator gave a program account. Every other (an older seat granted the reader's role
// SELECT) is taken back.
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

// A table whose security class is missing is open to every user of the server: so Firebird 3
// leaves LESEKONTO when two seats create it at once (the one that fails takes the winner's class
// with it). A grant makes the class anew; the one to the administrators' role gives no one a
// right they lacked, and is taken back at once.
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
      admin.executeImmediate(
          QStringLiteral("grant select on %1 to role %2").arg(table, kAdminRole));
      admin.executeImmediate(
          QStringLiteral("revoke select on %1 from role %2").arg(table, kAdminRole));
    } catch (const db::SqlError&) {
      // Judged by the next look.
    }
  }
  if (unprotected())
    throw ReaderAccountError(
        QStringLiteral("Die Tabelle %1 ist ungeschützt und konnte nicht geschützt werden.")
            .arg(table),
        db::ErrorKind::Other);
}

// Whether the attachment may change the server's user list: SYSDBA, or an account of the user
// list's administrator role attached under RDB$ADMIN. Asked before anything is made, so that an
// account without the right leaves nothing behind (Firebird 3 lets every account create tables).
bool mayChangeUserList(db::Connection& admin) {
  const QStringList who =
      column(admin, QStringLiteral("select trim(current_user) || ' ' || trim(current_role) "
                                   "from rdb$database"));
  if (who.value(0).section(u' ', 0, 0) == QStringLiteral("SYSDBA")) return true;
  if (who.value(0).section(u' ', 1) != kAdminRole) return false;
  return column(admin, QStringLiteral("select sec$admin from sec$users "
                                      "where sec$user_name = current_user"))
             .value(0)
             .compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

enum class SetUp { Renew, IfMissing };

std::unique_ptr<db::Connection> openAs(const db::ConnectionParams& params) {
  auto connection = db::createConnection(params);
  connection->open();
  return connection;
}

// The rights of `reader` on LESEKONTO.
std::vector<GrantedRight> readerRightsOnLoginTable(db::Connection& admin, const QString& reader) {
  return rightsWhere(admin, QString(),
                     QStringLiteral("p.rdb$relation_name = :L and p.rdb$user = :U and "
                                    "p.rdb$user_type = 8"),
                     {{QStringLiteral("L"), QString::fromLatin1(kReaderLoginTable)},
                      {QStringLiteral("U"), reader}});
}

// The new reader's right to write its row, for the moment: it may not read it.
void letReaderWriteLogin(db::Connection& admin, const QString& reader) {
  untilNoConflict([&] {
    makeUnlessThere(
        admin, [&] { return readerRightsOnLoginTable(admin, reader).size() < 2; },
        QStringLiteral("grant insert, update on %1 to user %2")
            .arg(QString::fromLatin1(kReaderLoginTable), quotedName(reader)));
  });
}

// The reader's right to write its row goes again. Where another set-up keeps it from going,
// it stays until the next set-up, which drops this reader: it lets the reader write nothing that
// the program's account, which reads its password, may not write anyway.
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

// Writes `login` into LESEKONTO through an attachment of the new reader itself, which the set-up
// gave the right to write it: whatever code the database's owner hung on LESEKONTO, on attaching
// or on a transaction runs under an account that may do nothing the owner may not. The
// transaction is left running, its row lock held: a second set-up's write waits for it and then
// fails as a conflict or duplicate. `replace`: the row is overwritten (with no WHERE, which would
// need the right to read it), else only made where missing.
std::unique_ptr<db::Connection> writeLoginAsReader(const db::ConnectionParams& admin,
                                                   const ReaderLogin& login, bool replace) {
  db::ConnectionParams params = admin;
  params.user = login.user;
  params.password = login.password;
  params.role.clear();
  params.noDatabaseTriggers = false;
  auto reader = openAs(params);
  reader->startTransaction();
  const QString table = QString::fromLatin1(kReaderLoginTable);
  int written = 0;
  if (replace) {
    const std::unique_ptr<db::Statement> update =
        reader->prepare(QStringLiteral("update %1 set BENUTZER = :U, KENNWORT = :K").arg(table));
    update->setParam(QStringLiteral("U"), login.user);
    update->setParam(QStringLiteral("K"), scrambled(login.password));
    written = update->execute();
  }
  if (written == 0) {
    const std::unique_ptr<db::Statement> insert = reader->prepare(
        QStringLiteral("insert into %1 (ID, BENUTZER, KENNWORT) values (:I, :U, :K)").arg(table));
    insert->setParam(QStringLiteral("I"), kLoginRow);
    insert->setParam(QStringLiteral("U"), login.user);
    insert->setParam(QStringLiteral("K"), scrambled(login.password));
    insert->execute();
  }
  return reader;
}

// Sets the reader up through `admin`, an administrator's attachment without the database's
// triggers (openAdmin), which runs only what cannot run code of the database's owner: looks at
// the system tables and the user list, DDL, grants and revokes. Unless `when` is IfMissing and
// the database has a reader already whose login is not `refused` (looked at under the program's
// own account, which is the administrator there), a new reader is made, never an existing
// account's password changed; the reader writes its row itself (writeLoginAsReader), and while
// its row lock holds, the readers earlier set-ups made for this database are dropped. Renew
// takes everyone's right to read what the reader never reads back, and adds to `grantsDue` what
// accounts that read it so need now; IfMissing, run by a data source, refuses while it stands.
ReaderLogin setUp(db::Connection& admin, SetUp when, const std::optional<ReaderLogin>& refused = {},
                  QStringList* grantsDue = nullptr) {
  const PublicReads publicReads =
      when == SetUp::Renew ? PublicReads::TakeBack : PublicReads::Refuse;
  if (!mayChangeUserList(admin))
    throw userListRefused(db::SqlError(QString(), db::ErrorKind::Other, {kNoPermission}),
                          admin.params());
  const QString table = QString::fromLatin1(kReaderLoginTable);
  makeUnlessThere(
      admin, [&] { return !loginTableExists(admin); },
      QStringLiteral("create table %1 (ID smallint not null primary key, "
                     "BENUTZER varchar(31) not null, KENNWORT varchar(400) not null)")
          .arg(table));
  keepLoginTableProtected(admin);
  keepLoginTableClosed(admin);
  const QString code = databaseCode(admin);
  const bool replace = when == SetUp::Renew || refused.has_value();
  for (int attempt = 1;; ++attempt) {
    if (when == SetUp::IfMissing) {
      const std::optional<ReaderLogin> kept = readLogin(admin);
      if (kept && readerShaped(kept->user) && kept != refused) {
        grantReading(admin, kept->user, publicReads);
        return *kept;
      }
    }
    const ReaderLogin login{newReaderName(code), newPassword()};
    untilNoConflict([&] { createReader(admin, login); });
    std::unique_ptr<db::Connection> writer;
    bool lost = false;
    try {
      const QStringList due = grantReading(admin, login.user, publicReads);
      if (grantsDue) *grantsDue += due;
      letReaderWriteLogin(admin, login.user);
      writer = writeLoginAsReader(admin.params(), login, replace);
      // A set-up that wrote before this one took its lock may have dropped this reader.
      lost = !userExists(admin, login.user);
      if (!lost) {
        retireOtherReaders(admin, login.user, code);
        writer->commit();
        writer->close();
      }
    } catch (const db::SqlError& error) {
      writer.reset();  // rolls its row back
      // Another seat's row went in, or is going in, this moment; or its set-up dropped this
      // reader, or took its right to write, before it wrote.
      lost =
          error.isDuplicateKey() || error.isConflict() || error.hasCode(kLoginRefused) ||
          (error.hasCode(kNoPermission) && readerRightsOnLoginTable(admin, login.user).size() < 2);
      if (!lost || attempt >= kSetUpAttempts) {
        try {
          dropReader(admin, login.user);
        } catch (const db::SqlError&) {
          // Named by none: the next set-up drops it.
        }
        throw;
      }
    }
    if (lost) {
      writer.reset();
      dropReader(admin, login.user);
      if (attempt >= kSetUpAttempts)
        throw ReaderAccountError(
            QStringLiteral("Das Konto der Datenquellen wurde zugleich an anderer Stelle "
                           "eingerichtet; bitte noch einmal versuchen."),
            db::ErrorKind::Other);
      continue;
    }
    takeReaderWritingBack(admin, login.user);
    return login;
  }
}

// An administrator's attachment of `main`'s account under the administrator role, which the
// server ignores for an account not granted it, and without the database's triggers: the owner
// of the database may have written them, and they would run with the administrator's rights.
// The server refuses that attachment to an account that may not administer the database: it
// is told so as by userListRefused.
std::unique_ptr<db::Connection> openAdmin(const db::ConnectionParams& main) {
  db::ConnectionParams admin = main;
  admin.role = kAdminRole;
  admin.noDatabaseTriggers = true;
  try {
    return openAs(admin);
  } catch (const db::SqlError& error) {
    if (error.hasCode(kTaskDenied)) throw userListRefused(error, main);
    throw;
  }
}

std::unique_ptr<db::Connection> openEmbeddedReader(const db::ConnectionParams& main,
                                                   db::ConnectionParams reader) {
  // The engine takes the user without a password: the reader looks first whether anything is
  // missing.
  reader.user = QString::fromLatin1(kReaderUser);
  auto connection = openAs(reader);
  if (readerHasEveryGrant(*connection)) return connection;
  connection->close();
  auto admin = openAs(main);
  grantReading(*admin, reader.user, PublicReads::Refuse);
  admin->close();
  // A new attachment: the role counts from the attachment on.
  return openAs(reader);
}

// What a name the server refused is, and whether it reads a secret table.
struct ObjectRead {
  enum class Kind { Table, View, Routine };
  Kind kind = Kind::Table;
  bool readsSecret = false;
};

// Whether the view or routine `name` reads a secret table as far as the catalogue shows: through
// what it depends on, or by the table's name in its own source or in that of a view or routine
// it reads (a subquery in a view's select list leaves no dependency). For the text only: the
// reader reads no view and runs no routine anyway.
bool readsSecret(db::Connection& connection, const QString& name) {
  static const QRegularExpression secretName = [] {
    QStringList names;
    for (const char* table : kSecretTables) names << QString::fromLatin1(table);
    return QRegularExpression(
        QStringLiteral("(?<![A-Z0-9_$])\"?(?:%1)\"?(?![A-Z0-9_$])").arg(names.join(u'|')),
        QRegularExpression::CaseInsensitiveOption);
  }();
  QStringList pending{name};
  QStringList seen;
  while (!pending.isEmpty()) {
    const QString next = pending.takeLast();
    if (seen.contains(next)) continue;
    seen << next;
    if (secretTable(next)) return true;
    const QVariantMap params{{QStringLiteral("N"), next}};
    for (const QString& source :
         column(connection,
                QStringLiteral(
                    "select rdb$view_source from rdb$relations where rdb$relation_name = :N "
                    "union all select rdb$procedure_source from rdb$procedures "
                    "where rdb$procedure_name = :N "
                    "union all select rdb$function_source from rdb$functions "
                    "where rdb$function_name = :N "
                    "union all select rdb$package_body_source from rdb$packages "
                    "where rdb$package_name = :N"),
                params))
      if (secretName.match(source).hasMatch()) return true;
    pending << column(connection,
                      QStringLiteral("select distinct trim(rdb$depended_on_name) from "
                                     "rdb$dependencies where rdb$dependent_name = :N and "
                                     "rdb$depended_on_type in (0, 1, 5, 15, 18)"),
                      params);
  }
  return false;
}

// None where the catalogue knows no such relation. `routine`: the server named a procedure,
// function or package.
std::optional<ObjectRead> objectRead(db::Connection& connection, const QString& name,
                                     bool routine) {
  if (routine) return ObjectRead{ObjectRead::Kind::Routine, readsSecret(connection, name)};
  const QStringList views =
      column(connection,
             QStringLiteral("select iif(rdb$view_blr is null, 0, 1) from rdb$relations "
                            "where rdb$relation_name = :N"),
             {{QStringLiteral("N"), name}});
  if (views.isEmpty()) return std::nullopt;
  if (views.front() == QStringLiteral("0")) return ObjectRead{};
  return ObjectRead{ObjectRead::Kind::View, readsSecret(connection, name)};
}

}  // namespace

std::optional<QStringList> setUpReaderAccount(const db::ConnectionParams& admin) {
  if (admin.kind != db::ServerKind::Firebird || !isServerDatabase(admin.database))
    return std::nullopt;
  auto connection = openAdmin(admin);
  QStringList grantsDue;
  setUp(*connection, SetUp::Renew, std::nullopt, &grantsDue);
  connection->close();
  return grantsDue;
}

QStringList readerGrantsDue(db::Connection& connection) {
  if (connection.kind() != db::ServerKind::Firebird || !roleExists(connection)) return {};
  // Only what the account owns: it may grant that.
  QStringList grants;
  for (const QString& relation :
       column(connection,
              secretRelations() + QString::fromLatin1(kUngrantedRelations) +
                  QStringLiteral(" and r.rdb$owner_name = current_user"),
              {{QStringLiteral("R"), QString::fromLatin1(kReaderRole)}}))
    grants << grantStatement(relation);
  return grants;
}

db::SqlError readerRefusal(const db::SqlError& error, db::Connection& reader) {
  if (!error.hasCode(kNoPermission)) return error;
  // Firebird 3 names a view a TABLE here.
  static const QRegularExpression access(
      QStringLiteral("access to (TABLE|VIEW|PROCEDURE|FUNCTION|PACKAGE) \"?([^\"\\s]+)\"?"));
  const QRegularExpressionMatch match = access.match(error.message());
  const QString name = match.captured(2);
  const auto refusal = [&](const QString& text) {
    return db::SqlError(text, error.kind(), error.codes(), error.sqlCode());
  };
  if (name.isEmpty())
    return refusal(QStringLiteral("Die Datenquellen dürfen nicht alles lesen, was diese "
                                  "Abfrage liest.\nMeldung des Servers: ") +
                   error.message());
  const QString secrets =
      QStringLiteral(" Kennwörter und Rechte der Benutzer liest keine Datenquelle.");
  if (secretTable(name))
    return refusal(QStringLiteral("Die Datenquellen dürfen \"%1\" nicht lesen.").arg(name) +
                   secrets);
  std::optional<ObjectRead> read;
  try {
    const QString kind = match.captured(1);
    read =
        objectRead(reader, name, kind != QStringLiteral("TABLE") && kind != QStringLiteral("VIEW"));
  } catch (const db::SqlError&) {
    // The attachment is gone: the text without what only the catalogue tells.
  }
  if (!read)
    return refusal(QStringLiteral("Die Datenquellen dürfen \"%1\" nicht lesen.").arg(name));
  if (read->kind == ObjectRead::Kind::Table)
    return refusal(
        QStringLiteral(
            "Die Datenquellen dürfen \"%1\" nicht lesen. Das Programm konnte ihnen das Recht "
            "nicht geben, weil ein anderes Konto die Tabelle angelegt hat; deren Besitzer oder "
            "SYSDBA gibt es mit \"GRANT SELECT ON %1 TO ROLE %2\".")
            .arg(name, QString::fromLatin1(kReaderRole)));
  QString text = read->kind == ObjectRead::Kind::View
                     ? QStringLiteral(
                           "Die Datenquellen lesen keine Sichten (Views), auch \"%1\" nicht: "
                           "eine Sicht liest mit den Rechten ihres Besitzers.")
                           .arg(name)
                     : QStringLiteral(
                           "Die Datenquellen rufen keine gespeicherten Prozeduren oder "
                           "Funktionen auf, auch \"%1\" nicht: sie lesen mit den Rechten ihres "
                           "Besitzers.")
                           .arg(name);
  text += read->readsSecret ? secrets
                            : QStringLiteral(
                                  " Schreiben Sie die Abfrage, etwa die Verknüpfung "
                                  "der Tabellen, in die Datenquelle selbst.");
  return refusal(text);
}

std::unique_ptr<db::Connection> openReaderConnection(const db::ConnectionParams& main) {
  if (main.kind != db::ServerKind::Firebird) return openAs(main);
  db::ConnectionParams reader = main;
  reader.role = QString::fromLatin1(kReaderRole);
  reader.password.clear();
  if (!isServerDatabase(main.database)) return openEmbeddedReader(main, reader);

  auto program = openAs(main);
  std::optional<ReaderLogin> login = keptLogin(*program, main.user);
  std::optional<ReaderLogin> refused;
  for (;;) {
    if (!login) {
      // None yet, or its password no longer fits: an account that may administer the user
      // list sets the reader up; any other is told who does.
      try {
        auto admin = openAdmin(main);
        login = setUp(*admin, SetUp::IfMissing, refused);
        admin->close();
      } catch (const db::SqlError& error) {
        if (!error.hasCode(kNoPermission)) throw;
        if (refused) throw loginNoLongerFits(error, main, refused->user);
        throw notSetUp(error, main, !readsLoginTableUngranted(*program));
      }
    } else {
      grantReading(*program, login->user, PublicReads::Refuse);
    }
    reader.user = login->user;
    reader.password = login->password;
    try {
      auto connection = openAs(reader);
      program->close();
      return connection;
    } catch (const db::SqlError& error) {
      if (!error.hasCode(kLoginRefused)) throw;
      if (refused) throw loginNoLongerFits(error, main, login->user);
      // Renewed meanwhile by an administrator: the row holds the new one once the renewal has
      // ended; else it is set up anew where the account may.
      refused = login;
      login = renewedLogin(*program, main.user);
      if (login == refused) login.reset();
    }
  }
}

}  // namespace qdl
