#pragma once
// Work the operator may stop while it runs: SQL the operator wrote (a mail-merge data source)
// can run without end. The user interface installs a runner that keeps the work on a thread of
// its own and shows a wait window with "Abbrechen", whose button requests the stop of the work's
// token. Data code only hands over its work, which asks the token or ends a server call through
// a std::stop_callback on it, and links no widgets. Without a runner the work runs on the
// calling thread and cannot be stopped.

#include <QtCore/QString>

#include <functional>
#include <stop_token>

namespace qdl {

using StoppableWork = std::function<void(std::stop_token stop)>;

// Runs `work` to its end and passes on what it raised. The stop may be requested meanwhile, from
// the runner's thread; the work must then end soon, and the runner still waits for that end.
using CancellableRunner = std::function<void(const QString& message, const StoppableWork& work)>;

// An empty runner runs the work on the calling thread.
void setCancellableRunner(CancellableRunner runner);

// Runs `work` through the installed runner, `message` telling the operator what runs.
void runCancellable(const QString& message, const StoppableWork& work);

}  // namespace qdl
