#pragma once
// The parameter block a Firebird transaction starts with, built from the program's transaction
// options: one rule for our own backend and for the transactions Qt's QIBASE plugin starts.

#include "platform/sql/SqlConnection.h"

#include <string>

namespace db::fb {

// `connectionLockTimeoutSeconds` stands in for an option's -1. No time-out means no waiting:
// a transaction never waits for a lock without end.
std::string transactionParameters(const TransactionOptions& options,
                                  int connectionLockTimeoutSeconds);

}  // namespace db::fb
