#include "framework/sql/CallBound.h"

#include "platform/sql/SqlConnection.h"

#include <algorithm>

namespace qdl {

namespace {

// How long a cancelled call may take to end before its link is ended.
constexpr std::chrono::seconds kAbortAfter{5};
// Above the lock time-out, for the server's own answer.
constexpr std::chrono::seconds kMargin{5};

}  // namespace

CallBound::CallBound(db::Connection& connection, std::chrono::seconds bound)
    : connection_(connection),
      cancel_(bound, [&connection] { connection.cancelOperation(); }),
      abort_(bound + kAbortAfter, [&connection] { connection.abortOperation(); }) {}

CallBound::~CallBound() {
  abort_.End();
  if (cancel_.End()) connection_.settleCancel();
}

bool CallBound::Passed() const { return cancel_.Fired(); }

std::chrono::seconds writeBound(const db::Connection& connection) {
  return std::chrono::seconds{std::max(connection.params().lockTimeoutSeconds, 1)} + kMargin;
}

}  // namespace qdl
