#include "framework/sql/uConnectionGuard.h"

#include "base/uMessageTranslation.h"
#include "framework/sql/uConnectionSetup.h"
#include "framework/sql/uSqlErrors.h"
#include "platform/sql/CallLadder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <cstdlib>
#include <mutex>
#include <set>

namespace {

std::shared_ptr<qdl::ReconnectPrompt>& promptInstance() {
  static std::shared_ptr<qdl::ReconnectPrompt> prompt;
  return prompt;
}

std::function<void()>& abortHandler() {
  static std::function<void()> handler;
  return handler;
}

std::mutex refusedMutex;
std::multiset<const db::Connection*> refused;

bool reconnectRefused(const db::Connection& connection) {
  const std::lock_guard lock(refusedMutex);
  return refused.count(&connection) > 0;
}

// Where a prompt can be shown: the application's thread, or anywhere without an application.
bool mayAsk() {
  const QCoreApplication* application = QCoreApplication::instance();
  return !application || QThread::currentThread() == application->thread();
}

db::SqlError lostConnection() {
  return db::SqlError(qdl::translateMessageText(QString::fromUtf8(qdl::kConnectionLostMessage)),
                      db::ErrorKind::LostConnection);
}

[[noreturn]] void abortProgram() {
  if (const auto& handler = abortHandler()) handler();
  // Nothing is saved on purpose: the data the program holds may not match the database.
  std::_Exit(EXIT_FAILURE);
}

// After a failed connect: asks whether to try again and ends the program where not; off the
// application's thread, where nobody can be asked, raises the lost connection. A server that
// stayed silent past a bound is named with it, in its words.
void askToRetry(db::Connection& connection, const db::SqlError* failure = nullptr) {
  if (!mayAsk()) {
    CloseConnection(connection);
    throw lostConnection();
  }
  const auto& prompt = promptInstance();
  QString message = qdl::translateMessageText(QString::fromUtf8(qdl::kConnectionLostMessage));
  if (failure && db::leftUnanswered(*failure))
    message += QStringLiteral("\n\n") + failure->message();
  if (!prompt || !prompt->AskRetry(message)) abortProgram();
  CloseConnection(connection);
}

}  // namespace

namespace qdl {

ReconnectRefused::ReconnectRefused(const db::Connection& connection) : connection_(connection) {
  const std::lock_guard lock(refusedMutex);
  refused.insert(&connection_);
}

ReconnectRefused::~ReconnectRefused() {
  const std::lock_guard lock(refusedMutex);
  refused.erase(refused.find(&connection_));
}

void setReconnectPrompt(std::shared_ptr<ReconnectPrompt> prompt) {
  promptInstance() = std::move(prompt);
}

void setProgramAbortHandler(std::function<void()> handler) { abortHandler() = std::move(handler); }

bool isRepeatableRead(const db::Connection& connection, const db::Statement& statement) {
  // Firebird tells the statement type, but calls a selectable EXECUTE BLOCK a select too; other
  // servers' drivers tell nothing, so there the text alone decides.
  return startsAsSelect(statement.sql()) &&
         (connection.kind() != db::ServerKind::Firebird || statement.isPlainSelect());
}

bool startsAsSelect(const QString& sql) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^\s*(?:(?:--[^\n]*(?:\n|$)|/\*.*?\*/)\s*)*(?:select|with)\b)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return pattern.match(sql).hasMatch();
}

}  // namespace qdl

void CloseConnection(db::Connection& connection) noexcept { connection.close(); }

void CloseBeforeReconnect(db::Connection& connection, const db::SqlError& lost) {
  CloseConnection(connection);
  // The server stayed silent for the whole bound: attaching again unasked would keep the
  // operator waiting a second bound, the connect's, for the same silence.
  if (db::leftUnanswered(lost)) askToRetry(connection, &lost);
}

void EnsureConnection(db::Connection& connection) {
  if (!connection.isOpen() && reconnectRefused(connection)) throw lostConnection();
  while (!connection.isOpen()) {
    try {
      connection.open();
      PrepareSession(connection);
      return;
    } catch (const db::SqlError& error) {
      // The operator's stop (of the attach or of the session's set-up), or an attach asked for
      // while this one waits: nothing to ask about, and the next call attaches anew.
      if (!error.isCancelled() && error.kind() != db::ErrorKind::Busy) {
        askToRetry(connection, &error);
        continue;
      }
      CloseConnection(connection);
      throw;
    } catch (const std::exception&) {
      askToRetry(connection);
    }
  }
}

bool OpenWithReconnect(db::Connection& connection, std::unique_ptr<db::Statement>& statement,
                       const QString& sql, const std::function<void(db::Statement&)>& bind) {
  for (int attempt = 1;; ++attempt) {
    EnsureConnection(connection);
    // A lost connection takes the caller's transaction with it: a statement run again now
    // would run in a transaction of its own, outside what the caller commits or rolls back.
    const bool callersTransaction = connection.inTransaction();
    bool ran = false;
    try {
      if (statement && statement->isOpen()) statement->close();
      if (!statement || statement->sql() != sql) {
        // The statement it held goes back for whoever runs that text next.
        if (statement) connection.statementPool()->give(std::move(statement));
        statement = connection.preparePooled(sql);
      }
      if (bind) bind(*statement);
      ran = true;
      statement->open();
      return statement->next();
    } catch (const db::SqlError& error) {
      if (!IsConnectionLostError(error, GetServerType(connection))) throw;
      CloseConnection(connection);
      // Only a read that changes nothing may run twice.
      const bool repeatable = !ran || qdl::isRepeatableRead(connection, *statement);
      if (callersTransaction || !repeatable || attempt >= qdl::kReconnectAttempts) throw;
      CloseBeforeReconnect(connection, error);
    }
  }
}
