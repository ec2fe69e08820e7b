#include "platform/sql/SentStops.h"

#include <mutex>
#include <utility>

namespace db {
namespace {

std::mutex sentStopsMutex;
SentStopObserver sentStopObserver;

}  // namespace

void setSentStopObserver(SentStopObserver observer) {
  const std::lock_guard lock(sentStopsMutex);
  sentStopObserver = std::move(observer);
}

void tellSentStop(std::uintptr_t attachment, SentStop stop) noexcept {
  const std::lock_guard lock(sentStopsMutex);
  if (!sentStopObserver) return;
  try {
    sentStopObserver(attachment, stop);
  } catch (...) {
    // A test's observer: the stop went all the same.
  }
}

}  // namespace db
