#include "framework/ui/ModalLoop.h"

#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtWidgets/QWidget>

namespace qdl {

namespace {

// Ends the loop when the window is hidden by the program; a hide the window system sends on
// its own (minimising) comes spontaneous.
class QuitWhenHidden : public QObject {
 public:
  explicit QuitWhenHidden(QEventLoop& loop) : loop_(loop) {}

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Hide && !event->spontaneous()) loop_.quit();
    return false;
  }

 private:
  QEventLoop& loop_;
};

}  // namespace

void ModalLoop::Run(QWidget& window) {
  window.setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  // Removed from the window when it goes, should the window outlive the loop.
  QuitWhenHidden quitWhenHidden(loop);
  window.installEventFilter(&quitWhenHidden);
  loop_ = &loop;
  window.show();
  if (window.isVisible()) loop.exec(QEventLoop::DialogExec);
  loop_ = nullptr;
}

void ModalLoop::Quit() {
  if (loop_) loop_->quit();
}

}  // namespace qdl
