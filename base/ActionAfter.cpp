#include "base/ActionAfter.h"

namespace qdl {

ActionAfter::ActionAfter(std::chrono::milliseconds after, std::function<void()> action)
    : thread_([this, after, action = std::move(action)](std::stop_token stop) {
        std::unique_lock lock(mutex_);
        // Ends early only when the object goes.
        changed_.wait_for(lock, stop, after, [] { return false; });
        if (stop.stop_requested()) return;
        fired_ = true;
        action();
      }) {}

ActionAfter::~ActionAfter() { End(); }

bool ActionAfter::End() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  return fired_;
}

}  // namespace qdl
