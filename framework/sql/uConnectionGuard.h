#pragma once
// Restores a lost database connection. Reads that lose the connection reconnect and repeat;
// while the server does not answer, the operator is asked "Abort" or "Retry", and Abort ends
// the program at once without saving anything.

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

// Connection lost message shown by the prompt (German; translated when a translator exists).
inline constexpr const char* kConnectionLostMessage = "Die Datenbankverbindung ging verloren.";

}  // namespace qdl

void CloseConnection(db::Connection& connection) noexcept;
// Connects (and runs the session set-up) until it succeeds or the operator chooses Abort.
void EnsureConnection(db::Connection& connection);
// Prepares `sql` into `statement` (unless it already holds that text: a statement for another
// text goes back to the connection's pool, and one for `sql` is taken from there when it holds
// one), opens the cursor and
// fetches its first row, reconnecting and repeating while the connection is lost (a dead
// attachment may show only at the prepare or at the first fetch). Returns whether a row came.
// `bind` sets the statement's parameters before each attempt.
bool OpenWithReconnect(db::Connection& connection, std::unique_ptr<db::Statement>& statement,
                       const QString& sql, const std::function<void(db::Statement&)>& bind = {});
