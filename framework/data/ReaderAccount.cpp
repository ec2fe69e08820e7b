#include "framework/data/ReaderAccount.h"

#include "framework/data/ReaderAccountTexts_p.h"
#include "framework/data/ReaderCatalogue_p.h"
#include "framework/data/ReaderGrants_p.h"
#include "framework/data/ReaderLogin_p.h"
#include "framework/data/ReaderUsers_p.h"

#include <QtCore/QRegularExpression>

#include <optional>

// The set-up itself, of the administrator and of a seat's first data source, from the pieces:
// the catalogue's looks, the grant plan, the user list, the login row and the texts.
namespace qdl::readeraccount {
namespace {

enum class SetUp { Renew, IfMissing };

// Sets the reader up through `admin`, an administrator's attachment without the database's
// triggers (openAdmin), which runs only what cannot run code of the database's owner: looks at
// the system tables and the user list, DDL, grants and revokes. Unless `when` is IfMissing and
// the database has a reader already whose login is not `refused` (looked at under the program's
// own account, which is the administrator there), a new reader is made, never an existing
// account's password changed; the reader writes its row itself (writeLoginAsReader), and while
// its row lock holds, the readers earlier set-ups made for this database are dropped. Renew
// takes everyone's right to read what the reader never reads back, and adds to `grantsDue` what
// accounts that read it so need now, but for `programUsers`, which get their rights and the
// right to read LESEKONTO; IfMissing, run by a data source, refuses while it stands. An
// existing LESEKONTO of another shape than the one made here, and a program account that is
// none, are refused before anything is made.
ReaderLogin setUp(db::Connection& admin, SetUp when, const std::optional<ReaderLogin>& refused = {},
                  const QStringList& programUsers = {},
                  std::vector<DueGrant>* grantsDue = nullptr) {
  const PublicReads publicReads =
      when == SetUp::Renew ? PublicReads::TakeBack : PublicReads::Refuse;
  if (!mayChangeUserList(admin))
    throw userListRefused(db::SqlError(QString(), db::ErrorKind::Other, {kNoPermission}),
                          admin.params());
  for (const QString& user : programUsers) {
    if (user == QStringLiteral("PUBLIC") || user.startsWith(QString::fromLatin1(kReaderUser)))
      throw programUserRefused(user, ProgramUserFault::Reader);
    if (!userExists(admin, user)) throw programUserRefused(user, ProgramUserFault::Unknown);
  }
  if (const std::optional<LoginTableFault> fault = loginTableFault(admin))
    throw loginTableMisshaped(*fault, admin.params().database);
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
      const std::vector<DueGrant> due = grantReading(admin, login.user, publicReads);
      if (grantsDue) grantsDue->insert(grantsDue->end(), due.begin(), due.end());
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
      if (attempt >= kSetUpAttempts) throw setUpRaced();
      continue;
    }
    takeReaderWritingBack(admin, login.user);
    if (grantsDue) {
      grantProgramUsers(admin, programUsers, *grantsDue);
      grantUntypeable(admin, *grantsDue);
    }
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

}  // namespace
}  // namespace qdl::readeraccount

namespace qdl {

std::optional<QStringList> setUpReaderAccount(const db::ConnectionParams& admin,
                                              const QStringList& programUsers) {
  using namespace readeraccount;
  if (admin.kind != db::ServerKind::Firebird || !isServerDatabase(admin.database))
    return std::nullopt;
  QStringList users;
  for (const QString& user : programUsers) {
    const QString name = storedName(user);
    if (name.toUtf8().size() > kFirebirdIdentifierBytes)
      throw programUserRefused(name, ProgramUserFault::TooLong);
    if (!users.contains(name)) users << name;
  }
  std::vector<DueGrant> due;
  try {
    auto connection = openAdmin(admin);
    setUp(*connection, SetUp::Renew, std::nullopt, users, &due);
    connection->close();
  } catch (const ReaderAccountError&) {
    throw;
  } catch (const db::SqlError& error) {
    throw setUpFailed(error, admin);
  }
  QStringList grantsDue;
  for (const DueGrant& grant : due) grantsDue << grantText(grant);
  return grantsDue;
}

QStringList readerGrantsDue(db::Connection& connection) {
  using namespace readeraccount;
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
  using namespace readeraccount;
  if (!error.hasCode(kNoPermission)) return error;
  // Firebird 3 names a view a TABLE here, and writes the name as it stands to the end of its
  // line, a space, quote or line break included; a later server quotes it.
  static const QRegularExpression access(
      QStringLiteral("access to (TABLE|VIEW|PROCEDURE|FUNCTION|PACKAGE) (.+?)(?:\\n-|$)"),
      QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = access.match(error.message());
  QString name = match.captured(2);
  if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) name = storedName(name);
  const auto refusal = [&](const QString& text) {
    return db::SqlError(text, error.kind(), error.codes(), error.sqlCode());
  };
  if (name.isEmpty()) return refusal(unnamedRefusalText(error.message()));
  std::optional<ObjectRead> read;
  if (!secretTable(name)) {
    try {
      const QString kind = match.captured(1);
      read = objectRead(reader, name,
                        kind != QStringLiteral("TABLE") && kind != QStringLiteral("VIEW"));
    } catch (const db::SqlError&) {
      // The attachment is gone: the text without what only the catalogue tells.
    }
  }
  return refusal(readerRefusalText(name, read, reader.params().database));
}

std::unique_ptr<db::Connection> openReaderConnection(const db::ConnectionParams& main) {
  using namespace readeraccount;
  if (main.kind != db::ServerKind::Firebird) return openAs(main);
  db::ConnectionParams reader = main;
  reader.role = QString::fromLatin1(kReaderRole);
  reader.password.clear();
  if (!isServerDatabase(main.database)) return openEmbeddedReader(main, reader);

  auto program = openAs(main);
  std::optional<ReaderLogin> login = keptLogin(*program);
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
      login = renewedLogin(*program);
      if (login == refused) login.reset();
    }
  }
}

}  // namespace qdl
