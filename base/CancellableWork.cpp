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

void runCancellable(const QString& message, const std::function<void()>& work,
                    const std::function<void()>& cancel) {
  if (const CancellableRunner& runner = cancellablework::installedRunner())
    runner(message, work, cancel);
  else
    work();
}

}  // namespace qdl
