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
// The user's tag in which an earlier version kept the reader's password.
const QString kOldPasswordTag = QStringLiteral("KENNWORT");
// The role under which an account that administers the server's user list may change it; an
// account not granted the role attaches without one.
const QString kAdminRole = QStringLiteral("RDB$ADMIN");
// The one row of LESEKONTO.
constexpr int kLoginRow = 1;
// The user attribute by which the server's user list marks a reader as this database's: only
// the set-up writes it, with the database's identity (databaseIdentity).
const QString kReaderMark = QStringLiteral("QDL_DATENBANK");
// The letters of a reader's name after kReaderUser and "_": only the set-up makes such names.
const QString kReaderNameLetters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
constexpr int kReaderNameLength = 12;
// Seats setting the reader up at the same moment: the one whose row goes in first wins, the
// others take its row on their next look.
constexpr int kSetUpAttempts = 3;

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

// A name of its own for each database's reader: the server's user list is one for all its
// databases.
QString newReaderName() {
  return QString::fromLatin1(kReaderUser) + u'_' +
         randomText(kReaderNameLength, kReaderNameLetters);
}

// Whether `user` has the form of a name newReaderName makes, which only an administrator can
// bring into the user list; the program's account can write any name into LESEKONTO.
bool readerShaped(const QString& user) {
  static const QRegularExpression shape(
      QStringLiteral("^%1_[%2]{%3}$")
          .arg(QString::fromLatin1(kReaderUser), kReaderNameLetters)
          .arg(kReaderNameLength));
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

// A common table expression SECRET: kSecretTables that the database holds, and every view built
// on them.
QString secretRelations() {
  QStringList names;
  for (const char* table : kSecretTables) names << quotedText(QString::fromLatin1(table));
  return QStringLiteral(
             "with recursive SECRET (NAME) as (select rdb$relation_name from rdb$relations "
             "where rdb$relation_name in (%1) union all select d.rdb$dependent_name from "
             "rdb$dependencies d join SECRET s on d.rdb$depended_on_name = s.NAME "
             "where d.rdb$dependent_type = 1 and d.rdb$depended_on_type = 0) ")
      .arg(names.join(QStringLiteral(", ")));
}

// Tables and views of the program that the role may not read yet; the system's own are readable
// by everyone already.
const char* const kUngrantedRelations =
    "select r.rdb$relation_name from rdb$relations r "
    "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$relation_name not in (select NAME from "
    "SECRET) and not exists ("
    "select 1 from rdb$user_privileges p where p.rdb$user = :R and p.rdb$user_type = 13 "
    "and p.rdb$relation_name = r.rdb$relation_name and p.rdb$privilege = 'S' "
    "and p.rdb$field_name is null)";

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
};

// The REVOKE of `right`, given by whoever gave it (an administrator may name the grantor); none
// for a right or grantee of a kind no program of ours gives.
std::optional<QString> revokeStatement(const GrantedRight& right, const QString& currentUser) {
  static const std::map<QString, QString> privileges{
      {QStringLiteral("S"), QStringLiteral("select")},
      {QStringLiteral("I"), QStringLiteral("insert")},
      {QStringLiteral("U"), QStringLiteral("update")},
      {QStringLiteral("D"), QStringLiteral("delete")},
      {QStringLiteral("R"), QStringLiteral("references")}};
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
           quotedName(right.relation), to,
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
                     "trim(p.rdb$grantor) from rdb$user_privileges p where ") +
      where);
  for (auto it = params.begin(); it != params.end(); ++it) statement->setParam(it.key(), *it);
  statement->open();
  std::vector<GrantedRight> found;
  while (statement->next())
    found.push_back({statement->value(0).toString(), statement->value(1).toString().trimmed(),
                     statement->value(2).toString(), statement->value(3).toString(),
                     statement->value(4).toInt(), statement->value(5).toString()});
  statement->close();
  return found;
}

// Rights to read what the reader never reads that are ours to take back: its role's (an older
// version granted LESEKONTO) and a reader's own. Only reading counts: the reader writes nothing.
std::vector<GrantedRight> readerSecretReads(db::Connection& connection) {
  return rightsWhere(connection, secretRelations(),
                     QStringLiteral("p.rdb$relation_name in (select NAME from SECRET) and "
                                    "p.rdb$privilege = 'S' and "
                                    "((p.rdb$user = :R and p.rdb$user_type = 13) or "
                                    "(p.rdb$user_type = 8 and p.rdb$user starting with :U))"),
                     {{QStringLiteral("R"), QString::fromLatin1(kReaderRole)},
                      {QStringLiteral("U"), QString::fromLatin1(kReaderUser)}});
}

// Everyone's right to read what the reader never reads, which lets the reader read it too. Other
// accounts may log in through it (older sites gave their tables to PUBLIC): only the
// administrator's set-up takes it back.
std::vector<GrantedRight> publicSecretReads(db::Connection& connection) {
  return rightsWhere(connection, secretRelations(),
                     QStringLiteral("p.rdb$relation_name in (select NAME from SECRET) and "
                                    "p.rdb$privilege = 'S' and p.rdb$user_type = 8 and "
                                    "p.rdb$user = 'PUBLIC'"),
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
      QStringLiteral("Die Datenquellen dürfen \"%1\" nicht lesen, das Datenbankkonto %2 kann "
                     "ihnen dieses Recht aber nicht nehmen (gegeben hat es %3). Ein "
                     "Administrator des Servers nimmt es zurück, indem er das Konto der "
                     "Datenquellen neu einrichtet (quendorlast --set-up-reader).")
          .arg(left.front().relation, user, left.front().grantor),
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
  QStringList relations;
  for (const GrantedRight& read : reads)
    if (!relations.contains(read.relation)) relations << read.relation;
  QStringList grants;
  for (const QString& relation : relations)
    for (const QString& user :
         column(admin,
                QStringLiteral(
                    "select distinct trim(u.sec$user_name) from sec$users u "
                    "where u.sec$user_name <> 'SYSDBA' and u.sec$user_name not starting with :U "
                    "and u.sec$user_name is distinct from (select r.rdb$owner_name from "
                    "rdb$relations r where r.rdb$relation_name = :T) and not exists (select 1 from "
                    "rdb$user_privileges p where p.rdb$user = u.sec$user_name and "
                    "p.rdb$user_type = 8 and p.rdb$relation_name = :T and p.rdb$privilege = 'S') "
                    "order by 1"),
                {{QStringLiteral("U"), QString::fromLatin1(kReaderUser)},
                 {QStringLiteral("T"), relation}}))
      grants << QStringLiteral("GRANT SELECT ON %1 TO %2").arg(relation, user);
  return grants;
}

ReaderAccountError publicReadRefused(db::Connection& connection, const QString& relation) {
  const QString why = QStringLiteral(
                          "Die Datenquellen lesen nichts, solange jedes Konto \"%1\" lesen darf "
                          "(ein Recht an PUBLIC): sie dürften sonst Kennwörter oder Rechte der "
                          "Benutzer lesen. ")
                          .arg(relation);
  if (isServerDatabase(connection.params().database))
    return ReaderAccountError(
        why + QStringLiteral("Ein Administrator des Servers nimmt dieses Recht zurück, indem er "
                             "das Konto der Datenquellen neu einrichtet (quendorlast "
                             "--set-up-reader); dabei erfährt er, welche Konten danach ein "
                             "eigenes Recht brauchen."),
        db::ErrorKind::Other);
  return ReaderAccountError(
      why + QStringLiteral("Der Besitzer der Datenbank oder SYSDBA nimmt es mit \"REVOKE SELECT "
                           "ON %1 FROM PUBLIC\" zurück; ein Konto, das \"%1\" nur so lesen "
                           "durfte, braucht danach ein eigenes Recht (\"GRANT SELECT ON %1 TO "
                           "<Konto>\").")
                .arg(relation),
      db::ErrorKind::Other);
}

// The role, its rights and its grant to `user`. A table that this account may not grant (one
// another account made) stays ungranted: only a data source reading it fails, and says so. With
// TakeBack, the statements that accounts which read a secret table through PUBLIC need now.
QStringList grantReading(db::Connection& admin, const QString& user, PublicReads publicReads) {
  const QString role = QString::fromLatin1(kReaderRole);
  makeUnlessThere(
      admin, [&] { return !roleExists(admin); }, QStringLiteral("create role ") + role);
  revokeEach(admin, readerSecretReads(admin), [&] { return readerSecretReads(admin); });
  QStringList grantsDue;
  if (const std::vector<GrantedRight> reads = publicSecretReads(admin); !reads.empty()) {
    if (publicReads == PublicReads::Refuse) throw publicReadRefused(admin, reads.front().relation);
    grantsDue = ownGrantsDue(admin, reads);
    revokeEach(admin, reads, [&] { return publicSecretReads(admin); });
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
// the role in force (the engine drops a role not granted to the user), every table and view
// granted to it, nothing of secretRelations(). Then the program's account has nothing to make,
// and its attachment, which costs as much as the reader's, is spared.
bool readerHasEveryGrant(db::Connection& reader) {
  return column(reader, QStringLiteral("select current_role from rdb$database")) ==
             QStringList{QString::fromLatin1(kReaderRole)} &&
         ungrantedRelations(reader).isEmpty() && readerSecretReads(reader).empty() &&
         publicSecretReads(reader).empty();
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

// How an administrator sets the reader up, and what `main`'s account then needs, for the texts.
QString setUpHint(const db::ConnectionParams& main, bool grantNeeded) {
  return QStringLiteral(
             "Ein Administrator des Servers richtet es einmal ein, indem er das Programm mit dem "
             "Konto SYSDBA (oder einem Konto mit der Administratorrolle der Benutzerliste und "
             "RDB$ADMIN in der Datenbank) so startet:\n"
             "quendorlast --set-up-reader --database %1 --user SYSDBA\n"
             "(das Kennwort in der Umgebungsvariablen QUENDORLAST_DB_PASSWORD). ")
             .arg(main.database) +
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

ReaderAccountError userListRefused(const db::SqlError& error, const QString& user) {
  const QString name = userListName(user);
  return ReaderAccountError(
      QStringLiteral(
          "Das Datenbankkonto %1 darf die Benutzer des Servers nicht ändern und so das Konto "
          "nicht einrichten, unter dem die Datenquellen lesen. Ein Administrator des Servers "
          "(SYSDBA) richtet es ein, oder er gibt %1 die Administratorrolle der Benutzerliste mit "
          "\"ALTER USER %1 GRANT ADMIN ROLE\", und in dieser Datenbank gibt ihm SYSDBA oder der "
          "Besitzer die Rolle RDB$ADMIN mit \"GRANT RDB$ADMIN TO %1\".")
          .arg(name),
      error.kind(), error.codes(), error.sqlCode());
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

// What names this database to the server's user list, which is one for all its databases: its
// file and when it was made (a copy or a restore is made anew), as the server writes them,
// whatever the seat's time zone.
QString databaseIdentity(db::Connection& admin) {
  const std::unique_ptr<db::Statement> statement = admin.prepare(
      QStringLiteral("select mon$database_name, cast(mon$creation_date as varchar(30)) "
                     "from mon$database"));
  statement->open();
  QByteArray identity;
  if (statement->next())
    identity = statement->value(0).toString().trimmed().toUtf8() + '\n' +
               statement->value(1).toString().toUtf8();
  statement->close();
  return QString::fromLatin1(
      QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex());
}

// Whether `user` is a reader the set-up made for this database: a name of its form, marked in
// the user list with this database's identity, no administrator there or here. Only such an
// account may the set-up change.
bool ourReader(db::Connection& admin, const QString& user, const QString& identity) {
  if (!readerShaped(user)) return false;
  return !column(admin,
                 QStringLiteral(
                     "select 1 from sec$users u where u.sec$user_name = :U "
                     "and u.sec$plugin = 'Srp' and coalesce(u.sec$admin, false) = false "
                     "and exists (select 1 from sec$user_attributes a where a.sec$user_name = "
                     "u.sec$user_name and a.sec$plugin = u.sec$plugin and a.sec$key = :K and "
                     "a.sec$value = :V) and not exists (select 1 from rdb$user_privileges p "
                     "where p.rdb$user = u.sec$user_name and p.rdb$privilege = 'M' "
                     "and p.rdb$relation_name = 'RDB$ADMIN')"),
                 {{QStringLiteral("U"), user},
                  {QStringLiteral("K"), kReaderMark},
                  {QStringLiteral("V"), identity}})
              .isEmpty();
}

// The user list's change: a new reader is created (which fails on a name the list holds), one
// of ours gets its new password. Its error without the statement, which holds the password.
void setServerPassword(db::Connection& admin, const ReaderLogin& login, bool create,
                       const QString& identity, const QString& adminUser) {
  const QString sql =
      create ? QStringLiteral("create user %1 password %2 using plugin Srp tags (%3 = %4)")
                   .arg(quotedName(login.user), quotedText(login.password), kReaderMark,
                        quotedText(identity))
             : QStringLiteral("alter user %1 password %2 using plugin Srp")
                   .arg(quotedName(login.user), quotedText(login.password));
  try {
    admin.executeImmediate(sql);
  } catch (const db::SqlError& error) {
    if (error.hasCode(kNoPermission)) throw userListRefused(error, adminUser);
    throw db::SqlError(error.message(), error.kind(), error.codes(), error.sqlCode());
  }
}

// The role stays with the reader alone: the reader of the version before (one user for all
// databases of a server, once with its password as a tag) and any account an earlier row named
// lose it.
void retireOtherReaders(db::Connection& admin, const QString& reader) {
  const QString where = QStringLiteral(
      "p.rdb$relation_name = :R and p.rdb$privilege = 'M' and p.rdb$user_type = 8 "
      "and p.rdb$user <> :U");
  const QVariantMap params{{QStringLiteral("R"), QString::fromLatin1(kReaderRole)},
                           {QStringLiteral("U"), reader}};
  const QString user = attachedUser(admin);
  for (const GrantedRight& right : rightsWhere(admin, QString(), where, params)) {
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
  if (!rightsWhere(admin, QString(), where, params).empty())
    throw ReaderAccountError(
        QStringLiteral("Die Rolle %1 konnte anderen Konten als %2 nicht genommen werden.")
            .arg(QString::fromLatin1(kReaderRole), reader),
        db::ErrorKind::Other);
  const QString old = QString::fromLatin1(kReaderUser);
  makeUnlessThere(
      admin,
      [&] {
        return !column(admin,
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

// Sets the reader up through `admin` (an attachment under the administrator role): unless
// `when` is IfMissing and the database has a reader already whose login is not `refused`. The
// row stays locked from its look until the user list and it are changed together, so seats
// doing the same at once take one after the other, and the later ones find the earlier's. The
// row's name is changed only where it is one of ours (ourReader); any other gets a new reader
// in its place and keeps its password. Renew takes everyone's right to read what the reader never
// reads back, and adds to `grantsDue` what accounts that read it so need now; IfMissing, run by a
// data source, refuses while it stands.
ReaderLogin setUp(db::Connection& admin, const QString& adminUser, SetUp when,
                  const std::optional<ReaderLogin>& refused = {},
                  QStringList* grantsDue = nullptr) {
  const PublicReads publicReads =
      when == SetUp::Renew ? PublicReads::TakeBack : PublicReads::Refuse;
  if (!mayChangeUserList(admin))
    throw userListRefused(db::SqlError(QString(), db::ErrorKind::Other, {kNoPermission}),
                          adminUser);
  makeUnlessThere(
      admin, [&] { return !loginTableExists(admin); },
      QStringLiteral("create table %1 (ID smallint not null primary key, "
                     "BENUTZER varchar(31) not null, KENNWORT varchar(400) not null)")
          .arg(QString::fromLatin1(kReaderLoginTable)));
  keepLoginTableProtected(admin);
  keepLoginTableClosed(admin);
  const QString identity = databaseIdentity(admin);
  for (int attempt = 1;; ++attempt) {
    admin.startTransaction();
    try {
      const std::optional<ReaderLogin> kept = readLogin(admin, admin.rowLockClause());
      if (kept && readerShaped(kept->user) && when == SetUp::IfMissing && kept != refused) {
        admin.commit();
        grantReading(admin, kept->user, publicReads);
        return *kept;
      }
      const bool ours = kept && ourReader(admin, kept->user, identity);
      const ReaderLogin login{ours ? kept->user : newReaderName(), newPassword()};
      const std::unique_ptr<db::Statement> write = admin.prepare(
          kept ? QStringLiteral("update %1 set BENUTZER = :U, KENNWORT = :K where ID = :I")
                     .arg(QString::fromLatin1(kReaderLoginTable))
               : QStringLiteral("insert into %1 (ID, BENUTZER, KENNWORT) values (:I, :U, :K)")
                     .arg(QString::fromLatin1(kReaderLoginTable)));
      write->setParam(QStringLiteral("I"), kLoginRow);
      write->setParam(QStringLiteral("U"), login.user);
      write->setParam(QStringLiteral("K"), scrambled(login.password));
      write->execute();
      setServerPassword(admin, login, !ours, identity, adminUser);
      admin.commit();
      const QStringList due = grantReading(admin, login.user, publicReads);
      if (grantsDue) *grantsDue = due;
      retireOtherReaders(admin, login.user);
      return login;
    } catch (const db::SqlError& error) {
      if (admin.inTransaction()) admin.rollback();
      // Another seat's row went in, or is going in, this moment.
      if ((error.isDuplicateKey() || error.isConflict()) && attempt < kSetUpAttempts) continue;
      throw;
    }
  }
}

std::unique_ptr<db::Connection> openAs(const db::ConnectionParams& params) {
  auto connection = db::createConnection(params);
  connection->open();
  return connection;
}

// An attachment of `main`'s account under the administrator role, which the server ignores for
// an account not granted it.
std::unique_ptr<db::Connection> openAdmin(const db::ConnectionParams& main) {
  db::ConnectionParams admin = main;
  admin.role = kAdminRole;
  return openAs(admin);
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

}  // namespace

std::optional<QStringList> setUpReaderAccount(const db::ConnectionParams& admin) {
  if (admin.kind != db::ServerKind::Firebird || !isServerDatabase(admin.database))
    return std::nullopt;
  auto connection = openAdmin(admin);
  QStringList grantsDue;
  setUp(*connection, admin.user, SetUp::Renew, std::nullopt, &grantsDue);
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

db::SqlError readerRefusal(const db::SqlError& error) {
  if (!error.hasCode(kNoPermission)) return error;
  static const QRegularExpression table(
      QStringLiteral("access to (?:TABLE|VIEW) \"?([^\"\\s]+)\"?"));
  const QString name = table.match(error.message()).captured(1);
  if (name.isEmpty())
    return db::SqlError(QStringLiteral("Die Datenquellen dürfen nicht alles lesen, was diese "
                                       "Abfrage liest.\nMeldung des Servers: ") +
                            error.message(),
                        error.kind(), error.codes(), error.sqlCode());
  QString text = QStringLiteral("Die Datenquellen dürfen \"%1\" nicht lesen.").arg(name);
  if (std::any_of(kSecretTables.begin(), kSecretTables.end(),
                  [&](const char* secret) { return name == QLatin1String(secret); }))
    text += QStringLiteral(" Kennwörter und Rechte der Benutzer liest keine Datenquelle.");
  else
    text += QStringLiteral(
                " Das Programm konnte ihnen das Recht nicht geben, weil ein anderes Konto die "
                "Tabelle angelegt hat; deren Besitzer oder SYSDBA gibt es mit \"GRANT SELECT ON "
                "%1 TO ROLE %2\".")
                .arg(name, QString::fromLatin1(kReaderRole));
  return db::SqlError(text, error.kind(), error.codes(), error.sqlCode());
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
        login = setUp(*admin, main.user, SetUp::IfMissing, refused);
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
      // Renewed meanwhile by an administrator: the row holds the new one; else it is set up
      // anew where the account may.
      refused = login;
      login = keptLogin(*program, main.user);
      if (login == refused) login.reset();
    }
  }
}

}  // namespace qdl
