#pragma once
// Work the operator may stop while it runs: SQL the operator wrote (a mail-merge data source)
// can run without end. The work is a qdl::ProgressRun, the one kind of run that owns a stop: the
// user interface installs a runner that keeps the work on a thread of its own and shows a wait
// window with "Abbrechen", whose button stops the run (a view of the run beside the progress
// window). Data code only hands over its work, which asks the run's token or ends a server call
// through a std::stop_callback on it, and links no widgets. Without a runner the work runs on
// the calling thread, and only a run around it can stop it.
//
// What ends on the calling thread itself (another process, a network reply, a reading whose end
// is posted there) is waited for the same way, a job of the same runner: the wait's `done` is
// that end, its "Abbrechen" the run's stop, which the wait passes on once (killing the process,
// aborting the reply).

#include "base/uProgress.h"

#include <QtCore/QString>

#include <functional>
#include <stop_token>

namespace qdl {

using StoppableWork = std::function<void(std::stop_token stop)>;

// Runs `work` with `run`'s token to its end and passes on what it raised. The runner may stop
// the run meanwhile (run.Stop(), on the calling thread); the work must then end soon, and the
// runner still waits for that end.
using CancellableRunner =
    std::function<void(const QString& message, const StoppableWork& work, ProgressRun& run)>;

// An empty runner runs the work on the calling thread.
void setCancellableRunner(CancellableRunner runner);

// Runs `work` as a run of its own (or a part of the run that lives) through the installed
// runner, `message` telling the operator what runs; an empty one shows no window of its own, for
// work that a view of the run open already tells (the progress window). Only on the thread of
// the program's windows.
void runCancellable(const QString& message, const StoppableWork& work);

// A wait on the calling thread, whose events go on meanwhile (those of the program's windows
// held by the runner).
struct CancellableWait {
  // Whether it is over; asked every few milliseconds.
  std::function<bool()> done;
  // The run's stop reached the wait; called once, may be empty. `done` must come soon after.
  std::function<void()> stop;
};

// Waits until `wait.done()` as a job of the runner. Without a runner the calling thread's events
// go on, user input excepted, and only a run around the wait can stop it.
using CancellableWaiter =
    std::function<void(const QString& message, const CancellableWait& wait, ProgressRun& run)>;
void setCancellableWaiter(CancellableWaiter waiter);

// Waits for `wait` as a run of its own (or a part of the run that lives), as runCancellable does
// for work on another thread.
void runCancellable(const QString& message, const CancellableWait& wait);

}  // namespace qdl
