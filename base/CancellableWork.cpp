#include "base/CancellableWork.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

namespace cancellablework {

// How often a wait without a runner looks at its end and at the run's stop.
constexpr int kLookMilliseconds = 20;

qdl::CancellableRunner& installedRunner() {
  static qdl::CancellableRunner runner;
  return runner;
}

qdl::CancellableWaiter& installedWaiter() {
  static qdl::CancellableWaiter waiter;
  return waiter;
}

// No windows are there to hold: the thread's own events go on, user input excepted.
void waitWithoutRunner(const qdl::CancellableWait& wait, qdl::ProgressRun& run) {
  bool stopped = false;
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (!stopped && run.Stopped()) {
      stopped = true;
      if (wait.stop) wait.stop();
    }
    if (wait.done()) loop.quit();
  });
  look.start(kLookMilliseconds);
  while (!wait.done())
    if (loop.exec(QEventLoop::ExcludeUserInputEvents) < 0) break;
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

void setCancellableWaiter(CancellableWaiter waiter) {
  cancellablework::installedWaiter() = std::move(waiter);
}

void runCancellable(const QString& message, const CancellableWait& wait) {
  ProgressRun run;
  if (wait.done()) return;
  if (const CancellableWaiter& waiter = cancellablework::installedWaiter())
    waiter(message, wait, run);
  else
    cancellablework::waitWithoutRunner(wait, run);
}

}  // namespace qdl
