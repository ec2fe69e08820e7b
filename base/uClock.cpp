/*
 * Returns the current time from a replaceable function held in a function-local static, or the
 * system clock while that is empty.
 */
#include "base/uClock.h"

namespace qdl {

namespace {
std::function<QDateTime()>& clockFunction() {
  static std::function<QDateTime()> clock;
  return clock;
}
}  // namespace

QDateTime currentDateTime() {
  const auto& clock = clockFunction();
  return clock ? clock() : QDateTime::currentDateTime();
}

void setClock(std::function<QDateTime()> clock) { clockFunction() = std::move(clock); }

}  // namespace qdl
