/*
 * Stores and fetches the reader's login, keeping the password in LESEKONTO only in scrambled form.
 * Reads go through readLogin; keptLogin adds the check for the table and for the name's shape, and
 * renewedLogin wraps that in a waiting transaction. Writing takes a connection of its own, opened
 * with the new login, so the reader's user and its right to write must exist beforehand.
 */
#include "base/uScramble.h"
#include "framework/data/ReaderAccount.h"
#include "framework/data/ReaderAccountTexts_p.h"
#include "framework/data/ReaderCatalogue_p.h"
#include "framework/data/ReaderLogin_p.h"
#include "framework/data/ReaderUsers_p.h"

namespace qdl::readeraccount {
namespace {

// The one row of LESEKONTO.
constexpr int kLoginRow = 1;

// The leading '#' marks the text as scrambled; readLogin unscrambles nothing without it.
QString scrambled(const QString& plain) {
  return u'#' + TextToCharCodes(ScrambleText(plain, false));
}

QString unscrambled(const QString& stored) {
  return ScrambleText(CharCodesToText(stored.mid(1)), false);
}

}  // namespace

std::unique_ptr<db::Connection> openAs(const db::ConnectionParams& params) {
  auto connection = db::createConnection(params);
  connection->open();
  return connection;
}

std::optional<ReaderLogin> readLogin(db::Connection& connection, const QString& lock) {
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
        // Text without the '#' leaves the password empty too, yet the name is still returned, so
        // callers can tell a damaged row from a missing one.
        if (stored.startsWith(u'#')) login->password = unscrambled(stored);
      } catch (const std::exception&) {
      }
    }
  }
  statement->close();
  return login;
}

std::optional<ReaderLogin> keptLogin(db::Connection& program) {
  if (!loginTableExists(program)) return std::nullopt;
  try {
    std::optional<ReaderLogin> login = readLogin(program);
    if (login && !readerShaped(login->user)) login.reset();
    return login;
  } catch (const db::SqlError& error) {
    // Only a missing right gets the special error; a conflict must pass unchanged, since
    // renewedLogin tests for it.
    if (error.hasCode(kNoPermission)) throw loginTableRefused(error, program.params());
    throw;
  }
}

std::optional<ReaderLogin> renewedLogin(db::Connection& program) {
  db::TransactionOptions waiting;
  // Without record versions, Firebird makes the read wait for an uncommitted change instead of
  // returning the older row.
  waiting.recordVersion = false;
  waiting.readOnly = true;
  program.startTransaction(waiting);
  try {
    std::optional<ReaderLogin> login = keptLogin(program);
    program.commit();
    return login;
  } catch (const db::SqlError& error) {
    if (program.inTransaction()) program.rollback();
    // After a conflict the row is read once more, outside the waiting transaction; other errors go
    // to the caller.
    if (!error.isConflict()) throw;
  }
  return keptLogin(program);
}

std::unique_ptr<db::Connection> writeLoginAsReader(const db::ConnectionParams& admin,
                                                   const ReaderLogin& login, bool replace) {
  db::ConnectionParams params = admin;
  params.user = login.user;
  params.password = login.password;
  // The administrator's role is not the reader's, and skipping database triggers takes rights the
  // reader lacks.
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
  // With `replace` and an empty table the update counts 0 rows, so the insert follows; with the
  // row there it counts 1 and the insert is skipped.
  if (written == 0) {
    const std::unique_ptr<db::Statement> insert = reader->prepare(
        QStringLiteral("insert into %1 (ID, BENUTZER, KENNWORT) values (:I, :U, :K)").arg(table));
    insert->setParam(QStringLiteral("I"), kLoginRow);
    insert->setParam(QStringLiteral("U"), login.user);
    insert->setParam(QStringLiteral("K"), scrambled(login.password));
    insert->execute();
  }
  // Nothing is committed yet: the caller must commit on this connection for others to see the row.
  return reader;
}

}  // namespace qdl::readeraccount
