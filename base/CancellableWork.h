#pragma once
// Work the operator may stop while it runs: SQL the operator wrote (a mail-merge data source)
// can run without end. The user interface installs a runner that keeps the work on a thread of
// its own and shows a wait window with "Abbrechen", whose button calls the work's cancel. Data
// code only hands over its work and how to cancel it, and links no widgets. Without a runner the
// work runs on the calling thread and cannot be stopped.

#include <QtCore/QString>

#include <functional>

namespace qdl {

// Runs `work` to its end and passes on what it raised. `cancel` may be called meanwhile, from
// the runner's thread; it must make the work end soon, and the runner still waits for that end.
using CancellableRunner =
    std::function<void(const QString& message, const std::function<void()>& work,
                       const std::function<void()>& cancel)>;

// An empty runner runs the work on the calling thread.
void setCancellableRunner(CancellableRunner runner);

// Runs `work` through the installed runner, `message` telling the operator what runs.
void runCancellable(const QString& message, const std::function<void()>& work,
                    const std::function<void()>& cancel);

}  // namespace qdl
