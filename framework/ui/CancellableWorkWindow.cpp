#include "framework/ui/CancellableWorkWindow.h"

#include "base/CancellableWork.h"
#include "framework/ui/JobRunner.h"

#include <QtCore/QCoreApplication>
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

void runOnThread(const QString& message, const qdl::StoppableWork& work, qdl::ProgressRun& run) {
  WorkWindow window(message, run);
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
  if (!thread->wait(kQuietMilliseconds)) {
    // Without a message an open view of the run (the progress window) tells what runs.
    const bool own = !message.isEmpty();
    if (own) {
      openWindow = &window;
      window.show();
    }
    // The window's "Abbrechen" stops the run the work holds the token of.
    qdl::runJobWait({[&ended] { return ended.load(); }, {}, {}, {}});
    openWindow = nullptr;
    window.hide();
  }
  thread->wait();
  delete thread;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace cancellableworkwindow

namespace qdl {

void installCancellableWorkWindow() { setCancellableRunner(&cancellableworkwindow::runOnThread); }

void uninstallCancellableWorkWindow() { setCancellableRunner({}); }

QDialog* cancellableWorkWindow() {
  QDialog* window = cancellableworkwindow::openWindow.data();
  return window && window->isVisible() ? window : nullptr;
}

}  // namespace qdl
