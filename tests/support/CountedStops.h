#pragma once
// Counts, while it lives, what the program sent to stop calls (db::setSentStopObserver): the
// cancels and the ends of links, per attachment.

#include "platform/sql/SentStops.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace testsupport {

class CountedStops {
 public:
  CountedStops() {
    db::setSentStopObserver([this](std::uintptr_t attachment, db::SentStop stop) {
      const std::lock_guard lock(mutex_);
      ++(stop == db::SentStop::Cancel ? cancels_ : linkEnds_)[attachment];
    });
  }
  ~CountedStops() { db::setSentStopObserver({}); }
  CountedStops(const CountedStops&) = delete;
  CountedStops& operator=(const CountedStops&) = delete;

  // The cancels sent, per attachment.
  std::map<std::uintptr_t, int> Cancels() const {
    const std::lock_guard lock(mutex_);
    return cancels_;
  }
  std::map<std::uintptr_t, int> LinkEnds() const {
    const std::lock_guard lock(mutex_);
    return linkEnds_;
  }
  void Clear() {
    const std::lock_guard lock(mutex_);
    cancels_.clear();
    linkEnds_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::uintptr_t, int> cancels_;
  std::map<std::uintptr_t, int> linkEnds_;
};

}  // namespace testsupport
