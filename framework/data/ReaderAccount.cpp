#include "framework/data/ReaderAccount.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

#include <functional>

namespace qdl {
namespace {

constexpr std::intptr_t kLoginRefused = 335544472;  // isc_login
constexpr std::intptr_t kNoPermission = 335544352;  // isc_no_priv
// The user's tag in which earlier versions kept the reader's password.
const QString kOldPasswordTag = QStringLiteral("KENNWORT");
// Seats that start a data source at once renew the password over each other's: the last
// renewal before a login wins, so each round lets at least one seat in.
constexpr int kLoginAttempts = 10;
// The role under which an account that administers the server's user list may change it; an
// account not granted the role attaches without one.
const QString kAdminRole = QStringLiteral("RDB$ADMIN");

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

QString newPassword() {
  // Srp takes any length; letters and digits need no quoting anywhere.
  static const QString alphabet =
      QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
  QString password;
  for (int i = 0; i < 24; ++i)
    password += alphabet.at(QRandomGenerator::system()->bounded(alphabet.size()));
  return password;
}

// Tables and views of the program that the role may not read yet; the system's own are readable
// by everyone already.
const char* const kUngrantedRelations =
    "select r.rdb$relation_name from rdb$relations r "
    "where coalesce(r.rdb$system_flag, 0) = 0 and not exists ("
    "select 1 from rdb$user_privileges p where p.rdb$user = :R "
    "and p.rdb$relation_name = r.rdb$relation_name and p.rdb$privilege = 'S' "
    "and p.rdb$field_name is null)";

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

void grantReading(db::Connection& admin) {
  const QString role = QString::fromLatin1(kReaderRole);
  const QString user = QString::fromLatin1(kReaderUser);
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
  const auto ungranted = [&] {
    return column(admin, QString::fromLatin1(kUngrantedRelations), {{QStringLiteral("R"), role}});
  };
  for (const QString& relation : ungranted())
    makeUnlessThere(
        admin, [&] { return ungranted().contains(relation); },
        QStringLiteral("grant select on %1 to role %2").arg(quotedName(relation), role));
  makeUnlessThere(
      admin,
      [&] {
        return column(admin,
                      QStringLiteral("select rdb$user from rdb$user_privileges where rdb$user = :U "
                                     "and rdb$relation_name = :R and rdb$privilege = 'M'"),
                      {{QStringLiteral("U"), user}, {QStringLiteral("R"), role}})
            .isEmpty();
      },
      QStringLiteral("grant %1 to user %2").arg(role, user));
}

// The account name as the server's user list knows it (names are kept in upper case unless
// quoted).
QString userListName(const QString& user) { return user.trimmed().toUpper(); }

// What the program's account lacks for the reader's password, in the operator's words.
db::SqlError userListRefused(const db::SqlError& error, const QString& user) {
  const QString name = userListName(user);
  return db::SqlError(
      QStringLiteral(
          "Das Datenbankkonto %1 darf die Benutzer des Servers nicht ändern; Datenquellen lesen "
          "unter dem Konto %2, dem das Programm vor jedem Lesen ein neues Kennwort gibt. Der "
          "Besitz der Datenbank genügt dafür nicht. Ein Administrator des Servers (SYSDBA) gibt "
          "%1 die Administratorrolle der Benutzerliste mit \"ALTER USER %1 GRANT ADMIN ROLE\", "
          "und in dieser Datenbank gibt ihm SYSDBA oder der Besitzer die Rolle RDB$ADMIN mit "
          "\"GRANT RDB$ADMIN TO %1\".")
          .arg(name, QString::fromLatin1(kReaderUser)),
      error.kind(), error.codes(), error.sqlCode());
}

// Gives the reader a fresh password on the server, the user made when missing. Nothing keeps
// it: a password the server holds only as its verifier cannot be read by anyone. A password an
// earlier version kept as the user's tag goes.
void renewPassword(db::Connection& admin, const QString& password, const QString& adminUser) {
  try {
    admin.executeImmediate(
        QStringLiteral("create or alter user %1 password %2 tags (drop %3)")
            .arg(QString::fromLatin1(kReaderUser), quotedText(password), kOldPasswordTag));
  } catch (const db::SqlError& error) {
    if (error.hasCode(kNoPermission)) throw userListRefused(error, adminUser);
    // Without the statement, which holds the password.
    throw db::SqlError(error.message(), error.kind(), error.codes(), error.sqlCode());
  }
}

// Whether the reader's own attachment holds every right grantReading gives: the role in force
// (the engine drops a role not granted to the user) and every table and view granted to it.
// Then the program's account has nothing to make, and its attachment, which costs as much as
// the reader's, is spared.
bool readerHasEveryGrant(db::Connection& reader) {
  const QString role = QString::fromLatin1(kReaderRole);
  return column(reader, QStringLiteral("select current_role from rdb$database")) ==
             QStringList{role} &&
         column(reader, QString::fromLatin1(kUngrantedRelations), {{QStringLiteral("R"), role}})
             .isEmpty();
}

std::unique_ptr<db::Connection> openAdmin(const db::ConnectionParams& main) {
  auto admin = db::createConnection(main);
  admin->open();
  return admin;
}

}  // namespace

bool isServerDatabase(const QString& database) {
  const qsizetype colon = database.indexOf(u':');
  if (colon <= 0) return false;
  const qsizetype slash = database.indexOf(u'/');
  // "/path/with:colon" is a file; "host:/path" and "host/port:path" name a server.
  return slash != 0;
}

std::unique_ptr<db::Connection> openReaderConnection(const db::ConnectionParams& main) {
  if (main.kind != db::ServerKind::Firebird) {
    auto connection = db::createConnection(main);
    connection->open();
    return connection;
  }
  db::ConnectionParams reader = main;
  reader.user = QString::fromLatin1(kReaderUser);
  reader.role = QString::fromLatin1(kReaderRole);
  reader.password.clear();
  if (!isServerDatabase(main.database)) {
    // Embedded, the engine takes the user without a password: the reader looks first whether
    // anything is missing.
    auto connection = db::createConnection(reader);
    connection->open();
    if (readerHasEveryGrant(*connection)) return connection;
    connection->close();
    auto admin = openAdmin(main);
    grantReading(*admin);
    admin->close();
    // A new attachment: the role counts from the attachment on.
    connection = db::createConnection(reader);
    connection->open();
    return connection;
  }
  // The user-list change needs the administrator role where the account is not SYSDBA.
  db::ConnectionParams adminParams = main;
  adminParams.role = kAdminRole;
  auto admin = openAdmin(adminParams);
  grantReading(*admin);
  // A fresh password right before the login; a seat that renews it in between refuses this
  // login, and a new one is given. An attachment once made stays whatever the password becomes.
  std::unique_ptr<db::Connection> connection;
  for (int attempt = 1;; ++attempt) {
    reader.password = newPassword();
    try {
      renewPassword(*admin, reader.password, main.user);
    } catch (const db::SqlError& error) {
      // Another seat renewing it this moment; a right the account lacks is told at once.
      if (error.hasCode(kNoPermission) || error.isLostConnection() || attempt == kLoginAttempts)
        throw;
      continue;
    }
    connection = db::createConnection(reader);
    try {
      connection->open();
      break;
    } catch (const db::SqlError& error) {
      if (!error.hasCode(kLoginRefused) || attempt == kLoginAttempts) throw;
    }
  }
  admin->close();
  return connection;
}

}  // namespace qdl
