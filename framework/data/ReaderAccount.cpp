#include "framework/data/ReaderAccount.h"

#include "base/uScramble.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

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
         randomText(12, QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789"));
}

QString scrambled(const QString& plain) {
  return u'#' + TextToCharCodes(ScrambleText(plain, false));
}

QString unscrambled(const QString& stored) {
  return ScrambleText(CharCodesToText(stored.mid(1)), false);
}

// Tables and views of the program that the role may not read yet; the system's own are readable
// by everyone already, and the reader's own password stays out.
const char* const kUngrantedRelations =
    "select r.rdb$relation_name from rdb$relations r "
    "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$relation_name <> :L and not exists ("
    "select 1 from rdb$user_privileges p where p.rdb$user = :R "
    "and p.rdb$relation_name = r.rdb$relation_name and p.rdb$privilege = 'S' "
    "and p.rdb$field_name is null)";

QStringList ungrantedRelations(db::Connection& connection) {
  return column(connection, QString::fromLatin1(kUngrantedRelations),
                {{QStringLiteral("R"), QString::fromLatin1(kReaderRole)},
                 {QStringLiteral("L"), QString::fromLatin1(kReaderLoginTable)}});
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

void grantReading(db::Connection& admin, const QString& user) {
  const QString role = QString::fromLatin1(kReaderRole);
  makeUnlessThere(
      admin,
      [&] {
        return column(
                   admin,
                   QStringLiteral("select rdb$role_name from rdb$roles where rdb$role_name = :R"),
                   {{QStringLiteral("R"), role}})
            .isEmpty();
      },
      QStringLiteral("create role ") + role);
  for (const QString& relation : ungrantedRelations(admin))
    makeUnlessThere(
        admin, [&] { return ungrantedRelations(admin).contains(relation); },
        QStringLiteral("grant select on %1 to role %2").arg(quotedName(relation), role));
  makeUnlessThere(
      admin, [&] { return !roleGrantedTo(admin, user); },
      QStringLiteral("grant %1 to user %2").arg(role, quotedName(user)));
}

// Whether the reader's own attachment holds every right grantReading gives: the role in force
// (the engine drops a role not granted to the user) and every table and view granted to it.
// Then the program's account has nothing to make, and its attachment, which costs as much as
// the reader's, is spared.
bool readerHasEveryGrant(db::Connection& reader) {
  return column(reader, QStringLiteral("select current_role from rdb$database")) ==
             QStringList{QString::fromLatin1(kReaderRole)} &&
         ungrantedRelations(reader).isEmpty();
}

// The account name as the server's user list knows it (names are kept in upper case unless
// quoted).
QString userListName(const QString& user) { return user.trimmed().toUpper(); }

// How an administrator sets the reader up, for the texts.
QString setUpHint(const db::ConnectionParams& main) {
  return QStringLiteral(
             "Ein Administrator des Servers richtet es einmal ein, indem er das Programm mit dem "
             "Konto SYSDBA (oder einem Konto mit der Administratorrolle der Benutzerliste und "
             "RDB$ADMIN in der Datenbank) so startet:\n"
             "quendorlast --set-up-reader --database %1 --user SYSDBA\n"
             "(das Kennwort in der Umgebungsvariablen QUENDORLAST_DB_PASSWORD). Das Konto %2 "
             "braucht dafür kein weiteres Recht.")
      .arg(main.database, userListName(main.user));
}

db::SqlError notSetUp(const db::SqlError& error, const db::ConnectionParams& main) {
  return db::SqlError(
      QStringLiteral("Die Datenquellen lesen unter einem eigenen Konto, das für diese Datenbank "
                     "auf dem Server noch nicht eingerichtet ist. ") +
          setUpHint(main),
      error.kind(), error.codes(), error.sqlCode());
}

db::SqlError loginNoLongerFits(const db::SqlError& error, const db::ConnectionParams& main,
                               const QString& reader) {
  return db::SqlError(
      QStringLiteral("Der Server nimmt das gespeicherte Kennwort des Kontos %1 nicht an, unter "
                     "dem die Datenquellen lesen (vermutlich wurde es außerhalb des Programms "
                     "geändert, oder die Datenbank kommt von einem anderen Server). ")
              .arg(reader) +
          setUpHint(main).replace(QStringLiteral("richtet es einmal ein"),
                                  QStringLiteral("richtet es neu ein")),
      error.kind(), error.codes(), error.sqlCode());
}

db::SqlError loginTableRefused(const db::SqlError& error, const QString& user) {
  const QString name = userListName(user);
  return db::SqlError(
      QStringLiteral("Das Datenbankkonto %1 darf das Kennwort des Kontos nicht lesen, unter dem "
                     "die Datenquellen lesen. Der Besitzer der Datenbank oder SYSDBA gibt ihm "
                     "das Recht mit \"GRANT SELECT ON %2 TO %1\".")
          .arg(name, QString::fromLatin1(kReaderLoginTable)),
      error.kind(), error.codes(), error.sqlCode());
}

db::SqlError userListRefused(const db::SqlError& error, const QString& user) {
  const QString name = userListName(user);
  return db::SqlError(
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

// The row of LESEKONTO, read in the connection's running transaction (with `lock`, locked until
// it ends); none where the database has no reader yet.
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
    if (!user.isEmpty() && stored.startsWith(u'#')) login = ReaderLogin{user, unscrambled(stored)};
  }
  statement->close();
  return login;
}

// The kept login, read under the program's account.
std::optional<ReaderLogin> keptLogin(db::Connection& program, const QString& programUser) {
  if (!loginTableExists(program)) return std::nullopt;
  try {
    return readLogin(program);
  } catch (const db::SqlError& error) {
    if (error.hasCode(kNoPermission)) throw loginTableRefused(error, programUser);
    throw;
  }
}

// The user list's change; its error without the statement, which holds the password.
void setServerPassword(db::Connection& admin, const ReaderLogin& login, const QString& adminUser) {
  try {
    admin.executeImmediate(QStringLiteral("create or alter user %1 password %2 using plugin Srp")
                               .arg(quotedName(login.user), quotedText(login.password)));
  } catch (const db::SqlError& error) {
    if (error.hasCode(kNoPermission)) throw userListRefused(error, adminUser);
    throw db::SqlError(error.message(), error.kind(), error.codes(), error.sqlCode());
  }
}

// The reader of the version before, one user for all databases of a server whose password a
// seat renewed before each reading (and an older one kept as a tag): it no longer reads here.
void retireSharedReader(db::Connection& admin) {
  const QString old = QString::fromLatin1(kReaderUser);
  makeUnlessThere(
      admin, [&] { return roleGrantedTo(admin, old); },
      QStringLiteral("revoke %1 from user %2").arg(QString::fromLatin1(kReaderRole), old));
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
// doing the same at once take one after the other, and the later ones find the earlier's.
ReaderLogin setUp(db::Connection& admin, const QString& adminUser, SetUp when,
                  const std::optional<ReaderLogin>& refused = {}) {
  if (!mayChangeUserList(admin))
    throw userListRefused(db::SqlError(QString(), db::ErrorKind::Other, {kNoPermission}),
                          adminUser);
  makeUnlessThere(
      admin, [&] { return !loginTableExists(admin); },
      QStringLiteral("create table %1 (ID smallint not null primary key, "
                     "BENUTZER varchar(31) not null, KENNWORT varchar(400) not null)")
          .arg(QString::fromLatin1(kReaderLoginTable)));
  for (int attempt = 1;; ++attempt) {
    admin.startTransaction();
    try {
      const std::optional<ReaderLogin> kept = readLogin(admin, admin.rowLockClause());
      if (kept && when == SetUp::IfMissing && kept != refused) {
        admin.commit();
        grantReading(admin, kept->user);
        return *kept;
      }
      const ReaderLogin login{kept ? kept->user : newReaderName(), newPassword()};
      const std::unique_ptr<db::Statement> write = admin.prepare(
          kept ? QStringLiteral("update %1 set KENNWORT = :K where ID = :I")
                     .arg(QString::fromLatin1(kReaderLoginTable))
               : QStringLiteral("insert into %1 (ID, BENUTZER, KENNWORT) values (:I, :U, :K)")
                     .arg(QString::fromLatin1(kReaderLoginTable)));
      write->setParam(QStringLiteral("I"), kLoginRow);
      if (!kept) write->setParam(QStringLiteral("U"), login.user);
      write->setParam(QStringLiteral("K"), scrambled(login.password));
      write->execute();
      setServerPassword(admin, login, adminUser);
      admin.commit();
      grantReading(admin, login.user);
      retireSharedReader(admin);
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
  grantReading(*admin, reader.user);
  admin->close();
  // A new attachment: the role counts from the attachment on.
  return openAs(reader);
}

}  // namespace

bool isServerDatabase(const QString& database) {
  const qsizetype colon = database.indexOf(u':');
  if (colon <= 0) return false;
  const qsizetype slash = database.indexOf(u'/');
  // "/path/with:colon" is a file; "host:/path" and "host/port:path" name a server.
  return slash != 0;
}

bool setUpReaderAccount(const db::ConnectionParams& admin) {
  if (admin.kind != db::ServerKind::Firebird || !isServerDatabase(admin.database)) return false;
  auto connection = openAdmin(admin);
  setUp(*connection, admin.user, SetUp::Renew);
  connection->close();
  return true;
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
        throw notSetUp(error, main);
      }
    } else {
      grantReading(*program, login->user);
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
