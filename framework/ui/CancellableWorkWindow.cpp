#include "framework/ui/CancellableWorkWindow.h"

#include "base/CancellableWork.h"
#include "framework/ui/JobRunner.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <atomic>
#include <exception>
#include <functional>

namespace cancellableworkwindow {

// Work that ends sooner shows no window: a check on leaving a field would flicker otherwise.
constexpr unsigned long kQuietMilliseconds = 300;

QPointer<QDialog> openWindow;

class WorkWindow final : public QDialog {
 public:
  WorkWindow(const QString& message, qdl::ProgressRun& run)
      : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint),
        run_(run) {
    setObjectName(QStringLiteral("fmCancellableWork"));
    setWindowTitle(QCoreApplication::applicationName());
    setWindowModality(Qt::ApplicationModal);
    qdl::markJobView(*this);
    laMSG_ = new QLabel(message, this);
    laMSG_->setObjectName(QStringLiteral("laMSG"));
    laMSG_->setWordWrap(true);
    laMSG_->setMinimumWidth(280);
    sbAbbrechen_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    sbAbbrechen_->setObjectName(QStringLiteral("sbAbbrechen"));
    connect(sbAbbrechen_, &QPushButton::clicked, this, [this] { Cancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbAbbrechen_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(laMSG_);
    layout->addLayout(buttons);
  }

  // Escape asks to stop; only the end of the work closes the window.
  void reject() override { Cancel(); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    Cancel();
  }

 private:
  void Cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    sbAbbrechen_->setEnabled(false);
    laMSG_->setText(QStringLiteral("Wird abgebrochen …"));
    run_.Stop();
  }

  qdl::ProgressRun& run_;
  QLabel* laMSG_ = nullptr;
  QPushButton* sbAbbrechen_ = nullptr;
  bool cancelled_ = false;
};

// Waits for `ended` as a job: without a window for a moment (`quietly` waits so long), then with
// the window where a message tells what runs (else an open view of the run, the progress window,
// tells it). `stop` is passed the job's stop once.
void waitAsJob(const QString& message, qdl::ProgressRun& run, const std::function<bool()>& ended,
               const std::function<void()>& stop, const std::function<void()>& quietly) {
  quietly();
  if (ended()) return;
  WorkWindow window(message, run);
  // A stop in the quiet moment reached the wait already: no "Abbrechen" is left to offer.
  if (!message.isEmpty() && !run.Stopped()) {
    openWindow = &window;
    window.show();
  }
  // The window's "Abbrechen" stops the run.
  qdl::runJobWait({ended, {}, stop, {}});
  openWindow = nullptr;
  window.hide();
}

void runOnThread(const QString& message, const qdl::StoppableWork& work, qdl::ProgressRun& run) {
  std::exception_ptr failure;
  std::atomic<bool> ended = false;
  // Taken here: the run belongs to this thread, its token to any.
  const std::stop_token stop = run.Token();
  QThread* thread = QThread::create([&] {
    try {
      work(stop);
    } catch (...) {
      failure = std::current_exception();
    }
    ended.store(true);
  });
  thread->start();
  // The work holds the run's token: the stop reaches it without a word from here.
  waitAsJob(
      message, run, [&ended] { return ended.load(); }, {},
      [thread] { thread->wait(kQuietMilliseconds); });
  thread->wait();
  delete thread;
  if (failure) std::rethrow_exception(failure);
}

// What ends on this thread is waited for with its events going on from the start.
void waitOnThisThread(const QString& message, const qdl::CancellableWait& wait,
                      qdl::ProgressRun& run) {
  QElapsedTimer waited;
  waited.start();
  const auto doneOrQuietOver = [&] {
    return wait.done() || waited.elapsed() >= qint64{kQuietMilliseconds};
  };
  waitAsJob(message, run, wait.done, wait.stop, [&] {
    qdl::runJobWait({doneOrQuietOver, {}, wait.stop, {}});
  });
}

}  // namespace cancellableworkwindow

namespace qdl {

void installCancellableWorkWindow() {
  setCancellableRunner(&cancellableworkwindow::runOnThread);
  setCancellableWaiter(&cancellableworkwindow::waitOnThisThread);
}

void uninstallCancellableWorkWindow() {
  setCancellableRunner({});
  setCancellableWaiter({});
}

QDialog* cancellableWorkWindow() {
  QDialog* window = cancellableworkwindow::openWindow.data();
  return window && window->isVisible() ? window : nullptr;
}

}  // namespace qdl
