#pragma once
// The wait window behind qdl::runCancellable, a view of the work's qdl::ProgressRun. The work
// runs on a thread of its own; work that ends within a moment, or comes without a message (an
// open progress window tells it), shows no window. Otherwise an application-modal window tells
// what runs and offers "Abbrechen": the button (Escape and the window's close button alike)
// stops the run once and says that the work stops. The window closes when the work has ended,
// never before, since the work still uses its connection. A wait on the calling thread
// (qdl::CancellableWait: another process, a network reply) shows the same window after the same
// moment, and its "Abbrechen" reaches the wait's stop once.

class QDialog;

namespace qdl {

// Makes both forms of runCancellable show the window (called once at program start).
void installCancellableWorkWindow();
// Back to running the work on the calling thread (tests, program end).
void uninstallCancellableWorkWindow();

// The open window, or nullptr.
QDialog* cancellableWorkWindow();

}  // namespace qdl
