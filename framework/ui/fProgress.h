#pragma once
// The progress window and the wait-message window behind ShowProgress and ShowWaitMessage.
//
// The progress window is application-modal while it is open: pending window messages run
// during a long loop (repaints, timers), but no other window takes input, so a button that
// started the work cannot start it again meanwhile. The wait cursor shows while it is open.

class QDialog;

namespace qdl {

// Makes ShowProgress and ShowWaitMessage show real windows (called once at program start).
void installProgressWindows();
// Back to counting only (tests, program end).
void uninstallProgressWindows();

// The open windows, or nullptr.
QDialog* progressWindow();
QDialog* waitMessageWindow();

}  // namespace qdl
