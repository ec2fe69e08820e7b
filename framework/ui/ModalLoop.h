#pragma once
// A window that is no QDialog shown application-modal until it closes, the way QDialog::exec
// runs a dialog: Run returns when the window is hidden (closed, or hidden by the program), not
// when a close is refused or the window system minimises it.

class QEventLoop;
class QWidget;

namespace qdl {

class ModalLoop {
 public:
  // Shows `window` application-modal and returns when it is hidden or Quit() is called; at
  // once when the window closed itself while it was being shown.
  void Run(QWidget& window);
  // Ends a running Run(); nothing when none runs.
  void Quit();
  bool IsRunning() const { return loop_ != nullptr; }

 private:
  QEventLoop* loop_ = nullptr;
};

}  // namespace qdl
