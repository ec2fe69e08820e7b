#pragma once
// Restores a lost database connection. A plain read that loses the connection outside a
// transaction of the caller reconnects and repeats, a bounded number of times; inside the
// caller's transaction, or for a statement that may change something, the lost connection is
// raised for the caller to handle. While the server does not answer, the operator is asked
// "Abort" or "Retry", and Abort ends the program at once without saving anything.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace qdl {

// Asks the operator whether to try connecting again. The user interface installs a dialog;
// tests install a scripted answer.
class ReconnectPrompt {
 public:
  virtual ~ReconnectPrompt() = default;
  // True for Retry, false for Abort.
  virtual bool AskRetry(const QString& message) = 0;
};

// Without a prompt installed the answer is Abort: a program without a window cannot ask.
void setReconnectPrompt(std::shared_ptr<ReconnectPrompt> prompt);
// What Abort does before the process ends at once with exit code 1 (tests throw from it to
// observe the abort without ending).
void setProgramAbortHandler(std::function<void()> handler);

// While an object lives, its connection is not connected again once closed: EnsureConnection
// raises the lost connection (db::ErrorKind::LostConnection) instead. For a link whose work rests
// on its one attachment (a posting's own link, whose claims name it).
class ReconnectRefused {
 public:
  explicit ReconnectRefused(const db::Connection& connection);
  ~ReconnectRefused();
  ReconnectRefused(const ReconnectRefused&) = delete;
  ReconnectRefused& operator=(const ReconnectRefused&) = delete;

 private:
  const db::Connection& connection_;
};

// How often OpenWithReconnect runs a read in all before it gives the lost connection up.
inline constexpr int kReconnectAttempts = 3;

// Whether the statement only reads, so that running it again after a lost connection changes
// nothing: its text starts as a SELECT and, where the backend tells it, the server's statement
// type is a select without FOR UPDATE.
bool isRepeatableRead(const db::Connection& connection, const db::Statement& statement);
// Whether the text starts (after blanks and comments) with SELECT or WITH.
bool startsAsSelect(const QString& sql);

// Connection lost message shown by the prompt (German; translated when a translator exists).
inline constexpr const char* kConnectionLostMessage = "Die Datenbankverbindung ging verloren.";

}  // namespace qdl

void CloseConnection(db::Connection& connection) noexcept;
// Closes a connection whose call lost its link, before a read is repeated: where the call's
// bound ended the link on a server that stayed silent, the operator is asked at once, the
// cause named (Abort ends the program), rather than after a further attach to the silent server.
void CloseBeforeReconnect(db::Connection& connection, const db::SqlError& lost);
// Connects (and runs the session set-up) until it succeeds or the operator chooses Abort. Raises
// the lost connection where its reconnects are refused, and where a connect fails off the
// application's thread, where nobody can be asked; raises the operator's stop of the connect
// (db::ErrorKind::Cancelled, from the server's waiting window) with the connection closed.
void EnsureConnection(db::Connection& connection);
// Prepares `sql` into `statement` (unless it already holds that text: a statement for another
// text goes back to the connection's pool, and one for `sql` is taken from there when it holds
// one), opens the cursor and
// fetches its first row, reconnecting and repeating while the connection is lost (a dead
// attachment may show only at the prepare or at the first fetch) as far as the rules above
// allow; else the lost connection is raised with the connection closed. Returns whether a row
// came.
// `bind` sets the statement's parameters before each attempt.
bool OpenWithReconnect(db::Connection& connection, std::unique_ptr<db::Statement>& statement,
                       const QString& sql, const std::function<void(db::Statement&)>& bind = {});
