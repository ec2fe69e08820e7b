#pragma once
// The progress window and the wait-message window behind ShowProgress and ShowWaitMessage.
//
// The server-wait window shows while a call of the program's windows has waited on a database
// server for about two seconds (qdl::runJobWait): it names the server, shows that it is busy,
// and its "Abbrechen" stops the job the call belongs to (a job stopped already, from there or
// from another of its views, it shows as stopping); application-modal like the progress
// window.
//
// The progress window is application-modal while it is open: pending window messages run
// during a long loop as they run in a job's wait (repaints, the progress window's "Abbrechen";
// the other windows' timers, posted calls and closes wait: qdl::runPendingJobEvents), and no
// other window takes input, so a button that started the work cannot start it again meanwhile.
// The wait cursor shows while it is open.

#include <QtCore/QString>

#include <functional>
#include <memory>

class QDialog;

namespace qdl {

// Makes ShowProgress and ShowWaitMessage show real windows, and the waits on a server of the
// calling thread (called once at program start, on the thread of the program's windows).
void installProgressWindows();
// Back to counting only (tests, program end).
void uninstallProgressWindows();

// The server-wait window, open while the object lives.
class ServerWaitWindow {
 public:
  virtual ~ServerWaitWindow() = default;
  // The job is stopping (its stop came from this window or from another view of it): the
  // window says so and offers no second "Abbrechen".
  virtual void ShowStopping() = 0;
};

// Opens the server-wait window for `server`, whose "Abbrechen" calls `stop`; where the job is
// `stopping` already, it opens saying so.
std::unique_ptr<ServerWaitWindow> openServerWaitWindow(const QString& server,
                                                       std::function<void()> stop, bool stopping);

// The open windows, or nullptr.
QDialog* progressWindow();
QDialog* waitMessageWindow();
QDialog* serverWaitWindow();

}  // namespace qdl
