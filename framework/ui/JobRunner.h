#pragma once
// Where the thread of the program's windows waits with its events going on: for a call of a
// window on a server and for a reading's or a posting's call (db::setCallWaiter), and for the
// cancellable work of a window. The wait is a part of the job that lives (a qdl::ProgressRun,
// made here where none does): the windows that show it (the progress window, the cancellable
// work's window, the server's waiting window) are views of the job, and their "Abbrechen" is the
// job's stop, which reaches the call waited for once.
//
// While it waits, none of the code of the windows open when it began runs: their timers, the
// calls posted to them (qdl::postCall) and the closes the program makes of them wait until the
// wait is over (then the timers run again, the calls are posted again in their order and the
// closes are made); a timer held costs nothing meanwhile. What the user presses there is refused
// at once: on a call on a server the waiting window shows then, not only after two seconds;
// other work keeps the input until its view shows, which then takes it. The events of the job's
// views, of objects outside every window and of windows opened during the wait (a message box,
// which closes as ever) still run, and so do repaints. What an event raises meanwhile ends no
// wait: once the wait is over it is shown in German (a stop once, as an information in its own
// words; a few failures, and how many more), and the program goes on. The boxes a wait shows
// afterwards open after every later wait too, never inside one. The program's end (a quit, whose
// closes of the windows are made after the wait) stops the job, and so the call waited for.
#include <QtCore/QString>

#include <exception>
#include <functional>

class QWidget;

namespace qdl {

// Makes the waits of the calling thread's calls on a server run here (called once at program
// start, on the thread of the program's windows, with the progress windows).
void installJobRunner();
// Back to waiting without events (tests, program end).
void uninstallJobRunner();

// What a wait waits for.
struct JobWait {
  // Whether it is over.
  std::function<bool()> done;
  // Run at each look, every few milliseconds; may be empty.
  std::function<void()> look;
  // The job's stop reached the wait; called once, may be empty.
  std::function<void()> stop;
  // A call on this server shows the server's waiting window after about two seconds; empty:
  // none (the work shows a view of its own).
  QString server;
};

// Waits as described until `wait.done()`.
void runJobWait(const JobWait& wait);

// Lets the events pending run once as they run in a wait, the windows' own code held: the
// progress window's repaint and "Abbrechen" while CPU work keeps the thread, its close.
void runPendingJobEvents();

// What an event handler raised (qdl::Application): kept by the wait that runs, else shown at once
// after the event.
void handlerFailed(const std::exception_ptr& failure);

// The words of a failure that is a stop (a call "Abbrechen" or its bound ended, work the
// operator stopped), which is told as an information in them, never as an internal error; empty
// for any other failure.
QString stopTextOf(const std::exception& failure);

// Marks `window` a view of the job, whose events run while a job waits.
void markJobView(QWidget& window);

}  // namespace qdl
