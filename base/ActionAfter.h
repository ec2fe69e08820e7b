#pragma once
// A guard for a call that may wait without end: unless the object goes first, `action` runs on a
// thread of its own once `after` has passed (a cancel sent to a server, a link ended). The
// object's end waits for an action already running.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qdl {

class ActionAfter {
 public:
  ActionAfter(std::chrono::milliseconds after, std::function<void()> action);
  ~ActionAfter();
  ActionAfter(const ActionAfter&) = delete;
  ActionAfter& operator=(const ActionAfter&) = delete;

  // Whether the action ran or runs.
  bool Fired() const { return fired_; }
  // Ends the guard now, waiting for an action already running; whether the action ran.
  bool End();

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::atomic<bool> fired_ = false;
  std::jthread thread_;  // last: started once the rest is there
};

}  // namespace qdl
