#include "base/CancellableWork.h"

namespace cancellablework {

qdl::CancellableRunner& installedRunner() {
  static qdl::CancellableRunner runner;
  return runner;
}

}  // namespace cancellablework

namespace qdl {

void setCancellableRunner(CancellableRunner runner) {
  cancellablework::installedRunner() = std::move(runner);
}

void runCancellable(const QString& message, const StoppableWork& work) {
  if (const CancellableRunner& runner = cancellablework::installedRunner())
    runner(message, work);
  else
    work(std::stop_token());
}

}  // namespace qdl
