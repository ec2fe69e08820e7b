#include "framework/data/ReaderAccount.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

namespace qdl {
namespace {

constexpr std::intptr_t kLoginRefused = 335544472;  // isc_login
// The user's tag that keeps its password on a server.
const QString kPasswordTag = QStringLiteral("KENNWORT");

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

void grantReading(db::Connection& admin) {
  const QString role = QString::fromLatin1(kReaderRole);
  const QString user = QString::fromLatin1(kReaderUser);
  if (column(admin, QStringLiteral("select rdb$role_name from rdb$roles where rdb$role_name = :R"),
             {{QStringLiteral("R"), role}})
          .isEmpty())
    admin.executeImmediate(QStringLiteral("create role ") + role);
  const QStringList ungranted =
      column(admin, QString::fromLatin1(kUngrantedRelations), {{QStringLiteral("R"), role}});
  for (const QString& relation : ungranted)
    admin.executeImmediate(
        QStringLiteral("grant select on %1 to role %2").arg(quotedName(relation), role));
  if (column(admin,
             QStringLiteral("select rdb$user from rdb$user_privileges where rdb$user = :U "
                            "and rdb$relation_name = :R and rdb$privilege = 'M'"),
             {{QStringLiteral("U"), user}, {QStringLiteral("R"), role}})
          .isEmpty())
    admin.executeImmediate(QStringLiteral("grant %1 to user %2").arg(role, user));
}

// The password kept with the reader user on the server; empty when there is none.
QString keptPassword(db::Connection& admin) {
  // The server's user list is read once per transaction: a transaction of its own sees what
  // another seat stored a moment ago.
  admin.startTransaction();
  QStringList kept;
  try {
    kept = column(admin,
                  QStringLiteral("select sec$value from sec$user_attributes "
                                 "where sec$user_name = :U and sec$key = :K"),
                  {{QStringLiteral("U"), QString::fromLatin1(kReaderUser)},
                   {QStringLiteral("K"), kPasswordTag}});
  } catch (...) {
    admin.rollback();
    throw;
  }
  admin.commit();
  return kept.isEmpty() ? QString() : kept.constFirst();
}

// The reader's password on the server, the user made or its password renewed when `renew` or
// when it has none kept.
QString serverPassword(db::Connection& admin, bool renew) {
  if (!renew) {
    const QString kept = keptPassword(admin);
    if (!kept.isEmpty()) return kept;
  }
  const QString password = newPassword();
  try {
    admin.executeImmediate(
        QStringLiteral("create or alter user %1 password %2 tags (%3 = %2)")
            .arg(QString::fromLatin1(kReaderUser), quotedText(password), kPasswordTag));
  } catch (const db::SqlError&) {
    // Another seat made the user or renewed its password at the same moment: take its password.
    const QString kept = keptPassword(admin);
    if (kept.isEmpty()) throw;
    return kept;
  }
  return password;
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
  auto admin = openAdmin(main);
  grantReading(*admin);
  // The kept password may not be the server's (another server's user list, or changed there):
  // it is renewed, and read once more when another seat renewed it at the same moment.
  std::unique_ptr<db::Connection> connection;
  for (int attempt = 0;; ++attempt) {
    reader.password = serverPassword(*admin, attempt == 1);
    connection = db::createConnection(reader);
    try {
      connection->open();
      break;
    } catch (const db::SqlError& error) {
      if (!error.hasCode(kLoginRefused) || attempt == 2) throw;
    }
  }
  admin->close();
  return connection;
}

}  // namespace qdl
