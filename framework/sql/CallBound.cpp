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
    : connection_(connection), thread_([this, bound] {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, bound, [this] { return over_; })) return;
        passed_ = true;
        connection_.cancelOperation();
        if (changed_.wait_for(lock, kAbortAfter, [this] { return over_; })) return;
        connection_.abortOperation();
      }) {}

CallBound::~CallBound() {
  {
    const std::lock_guard lock(mutex_);
    over_ = true;
  }
  changed_.notify_all();
  thread_.join();
  if (passed_) connection_.settleCancel();
}

bool CallBound::Passed() const {
  const std::lock_guard lock(mutex_);
  return passed_;
}

std::chrono::seconds writeBound(const db::Connection& connection) {
  return std::chrono::seconds{std::max(connection.params().lockTimeoutSeconds, 1)} + kMargin;
}

}  // namespace qdl
