#include "framework/ui/CancellableWorkWindow.h"

#include "base/CancellableWork.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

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

  // The work has ended (posted from its thread).
  void Finish() { done(QDialog::Accepted); }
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

void runInWindow(const QString& message, const qdl::StoppableWork& work, qdl::ProgressRun& run) {
  // Made before the work starts, so that the work's end is never posted before it exists;
  // events posted to it wait for its loop, and go with it when no loop was needed.
  WorkWindow window(message, run);
  std::exception_ptr failure;
  // Taken here: the run belongs to this thread, its token to any.
  const std::stop_token stop = run.Token();
  QThread* thread = QThread::create([&] {
    try {
      work(stop);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&window, [&window] { window.Finish(); }, Qt::QueuedConnection);
  });
  thread->start();
  if (!thread->wait(kQuietMilliseconds)) {
    openWindow = &window;
    window.exec();
    openWindow = nullptr;
    thread->wait();
  }
  delete thread;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace cancellableworkwindow

namespace qdl {

void installCancellableWorkWindow() {
  setCancellableRunner(&cancellableworkwindow::runInWindow);
}

void uninstallCancellableWorkWindow() { setCancellableRunner({}); }

QDialog* cancellableWorkWindow() {
  QDialog* window = cancellableworkwindow::openWindow.data();
  return window && window->isVisible() ? window : nullptr;
}

}  // namespace qdl
