#pragma once
// The isolation and lock time-out of the transactions Qt's QIBASE plugin starts. The plugin
// starts each of them (its explicit ones and those of a statement outside any) with an empty
// parameter block, which Firebird runs as a snapshot waiting on locks without end, and it
// refuses the statement that would set them. The program therefore exports its own
// isc_start_transaction, to which the plugin, loaded later, binds: while a scope lives on the
// calling thread, an empty block becomes the scope's; every other start reaches the client
// library unchanged.

#include "platform/sql/SqlConnection.h"

#include <string>

namespace db::qtsql {

class IbaseStartScope {
 public:
  // `connectionLockTimeoutSeconds` stands in for an option's -1.
  IbaseStartScope(const TransactionOptions& options, int connectionLockTimeoutSeconds);
  ~IbaseStartScope();
  IbaseStartScope(const IbaseStartScope&) = delete;
  IbaseStartScope& operator=(const IbaseStartScope&) = delete;

  const std::string& parameters() const { return parameters_; }

 private:
  std::string parameters_;
  const IbaseStartScope* outer_;
};

// Whether a transaction started through QIBASE in this process was read back from the
// monitoring tables and ran as asked; set once that was seen.
bool ibaseStartsChecked();
void setIbaseStartsChecked();

// For tests: every start passes unchanged, as in a program that does not export the function,
// and the next attach through QIBASE checks its transactions again.
void passIbaseStartsUnchanged(bool unchanged);

}  // namespace db::qtsql
