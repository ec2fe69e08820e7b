#pragma once
// What Qt's QIBASE plugin cannot be told: the isolation and lock time-out of the transactions it
// starts, and the connect time-out of its attachments. It starts each transaction (its explicit
// ones and those of a statement outside any) with an empty parameter block, which Firebird runs
// as a snapshot waiting on locks without end, and it refuses the statement that would set them;
// it takes no connect time-out, and without one the client library waits minutes for a server
// that accepts the link but does not answer. The program therefore exports its own
// isc_start_transaction and isc_attach_database, to which the plugin, loaded later, binds: while
// a scope lives on the calling thread, an empty transaction block becomes the scope's and an
// attach gets the scope's connect time-out; every other start and attach reaches the client
// library unchanged.

#include "platform/sql/SqlConnection.h"

#include <string>

namespace db::qtsql {

class IbaseScope {
 public:
  // `connectionLockTimeoutSeconds` stands in for an option's -1; `connectTimeoutSeconds` zero or
  // less: the client's own.
  IbaseScope(const TransactionOptions& options, int connectionLockTimeoutSeconds,
             int connectTimeoutSeconds = 0);
  ~IbaseScope();
  IbaseScope(const IbaseScope&) = delete;
  IbaseScope& operator=(const IbaseScope&) = delete;

  // The scope living on the calling thread, or null.
  static const IbaseScope* current();
  const std::string& startParameters() const { return startParameters_; }
  int connectTimeoutSeconds() const { return connectTimeoutSeconds_; }

 private:
  std::string startParameters_;
  int connectTimeoutSeconds_;
  const IbaseScope* outer_;
};

// Whether a transaction started through QIBASE in this process was read back from the
// monitoring tables and ran as asked; set once that was seen.
bool ibaseStartsChecked();
void setIbaseStartsChecked();

// For tests: every start passes unchanged, as in a program that does not export the function,
// and the next attach through QIBASE checks its transactions again.
void passIbaseStartsUnchanged(bool unchanged);

}  // namespace db::qtsql
