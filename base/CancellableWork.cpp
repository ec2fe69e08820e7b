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
  ProgressRun run;
  if (const CancellableRunner& runner = cancellablework::installedRunner())
    runner(message, work, run);
  else
    work(run.Token());
}

}  // namespace qdl
