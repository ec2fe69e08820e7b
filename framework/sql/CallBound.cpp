#include "framework/sql/CallBound.h"

#include "platform/sql/SqlConnection.h"

#include <algorithm>

namespace qdl {

namespace {

// Above the lock time-out, for the server's own answer.
constexpr std::chrono::seconds kMargin{5};
// What a busy server may take beyond a write's bound before a call on the program's connection
// counts as unanswered.
constexpr std::chrono::seconds kProgramCallMargin{60};

}  // namespace

CallBound::CallBound(db::Connection& connection, std::chrono::seconds bound)
    : connection_(connection), before_(connection.eachCallBound()) {
  const std::chrono::milliseconds narrowed =
      before_.count() > 0 ? std::min<std::chrono::milliseconds>(before_, bound) : bound;
  connection_.boundEachCall(narrowed);
}

CallBound::~CallBound() { connection_.boundEachCall(before_); }

std::chrono::seconds writeBound(const db::Connection& connection) {
  return std::chrono::seconds{std::max(connection.params().lockTimeoutSeconds, 1)} + kMargin;
}

void boundProgramCalls(db::Connection& connection) {
  connection.boundEachCall(writeBound(connection) + kProgramCallMargin);
}

}  // namespace qdl
