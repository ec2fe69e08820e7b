/*
 * Runs work on detached threads and counts those still running. A static object's destructor waits
 * at program end until the count is zero or the longest requested wait has passed.
 */
#include "platform/sql/DetachedThreads.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Pending {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  std::chrono::seconds endWait{0};
};

// Never destroyed: a thread that outlasts the end's wait still finds it.
Pending& pending() {
  static Pending* const instance = new Pending;
  static const struct EndWait {
    ~EndWait() {
      std::unique_lock lock(instance->mutex);
      instance->changed.wait_for(lock, instance->endWait, [] { return instance->running == 0; });
    }
  } endWait;
  return *instance;
}

}  // namespace

namespace db {

void runDetached(std::function<void()> work, std::chrono::seconds endWait) {
  Pending& threads = pending();
  {
    const std::lock_guard lock(threads.mutex);
    // Counted before the thread starts, so that a program end right after this call already sees
    // it.
    ++threads.running;
    // Requests of 2 and 5 seconds give one wait of at most 5.
    threads.endWait = std::max(threads.endWait, endWait);
  }
  std::thread([work = std::move(work), &threads] {
    work();
    const std::lock_guard lock(threads.mutex);
    --threads.running;
    threads.changed.notify_all();
  }).detach();
}

}  // namespace db
