/*
 * Provides the windows shown during long work: a progress window, a short wait message and a
 * window for a slow server. installProgressWindows registers factories for the first two, while
 * openServerWaitWindow creates the third directly; each view object opens its window in the
 * constructor and closes it in the destructor. The windows share FixedDialog, which refuses to be
 * closed by the user and passes the attempt to onClose. A press of "Abbrechen" first changes the
 * window and then calls the stop function it was given, and the window stays open until its view
 * object is destroyed.
 */
#include "framework/ui/fProgress.h"

#include "base/uProgress.h"
#include "framework/ui/JobRunner.h"

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <functional>

namespace {

// Each remembers the window of its kind opened last, without owning it. A QPointer turns null by
// itself when the dialog is deleted.
QPointer<QDialog> openProgressWindow;
QPointer<QDialog> openWaitMessageWindow;
QPointer<QDialog> openServerWait;

// A closed window is hidden at once but deleted later, so a pointer that is still set does not
// mean the window is open.
QDialog* visibleOrNull(QDialog* window) {
  if (window == nullptr) return nullptr;
  return window->isVisible() ? window : nullptr;
}

// A dialog without border icons that the user cannot close; the program closes it.
class FixedDialog : public QDialog {
 public:
  // The dialog has no parent, so its view object is responsible for releasing it. It is centred on
  // the primary screen's available area, if there is a screen.
  FixedDialog(const QString& caption, int width, int height, bool stayOnTop)
      : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             (stayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowType(0))) {
    setWindowTitle(caption);
    setFixedSize(width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
  // Escape and the title bar's close button stop the work where it offers "Abbrechen"; only the
  // program closes the window.
  void reject() override {
    // The base reject is deliberately not called, as it would hide the dialog. With no onClose
    // set, Escape has no effect.
    if (onClose) onClose();
  }
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Ignoring the event keeps the window open; the attempt counts only as a wish to stop.
    event->ignore();
    if (onClose) onClose();
  }
};

// The caller is usually busy and does not return to the event loop soon, so the window is painted
// right away and the pending messages are run here.
void showAndRefresh(QDialog* window) {
  window->show();
  window->repaint();
  qdl::runPendingJobEvents();
}

void closeAndRelease(QDialog* window) {
  if (!window) return;
  // Hiding takes effect at once, whereas the deletion waits for the event loop. Running the
  // pending messages afterwards lets the windows underneath repaint.
  window->hide();
  window->deleteLater();  // it may be the caller of the pending messages that closed it
  qdl::runPendingJobEvents();
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(geometry);
  return label;
}

// The view behind a progress display. It tolerates a dialog that is already gone, since window_ is
// a QPointer and the methods test it before use.
class ProgressWindowView final : public qdl::ProgressView {
 public:
  ProgressWindowView(const QString& message, const QString& remainingText, int max, int position) {
    window_ = new FixedDialog(QStringLiteral("Fortschritt"), 247, 74, true);
    window_->setObjectName(QStringLiteral("fmProgress"));
    window_->setWindowModality(Qt::ApplicationModal);
    laMSG_ = addLabel(window_, "laMSG", message, QRect(4, 4, 239, 13));
    laRemaining_ = addLabel(window_, "laRemaining", remainingText, QRect(4, 24, 239, 13));
    pbProgress_ = new QProgressBar(window_);
    pbProgress_->setObjectName(QStringLiteral("pbProgress"));
    pbProgress_->setGeometry(4, 44, 237, 21);
    pbProgress_->setTextVisible(false);
    SetRange(max, position);
    qdl::markJobView(*window_);
    openProgressWindow = window_;
    // Override cursors form a stack, so this call needs exactly one restoreOverrideCursor, which
    // the destructor makes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window_->show();
  }
  ~ProgressWindowView() override {
    QApplication::restoreOverrideCursor();
    closeAndRelease(window_);
  }
  void SetMessage(const QString& message) override {
    // Once a stop was requested, later messages from the work are dropped; otherwise they would
    // overwrite the notice that it is stopping. SetRange still moves the bar.
    if (window_ && !stopping_) laMSG_->setText(message);
  }
  void SetRemainingText(const QString& text) override {
    if (window_ && !stopping_) laRemaining_->setText(text);
  }
  void SetRange(int max, int position) override {
    if (!window_) return;
    pbProgress_->setRange(0, max);
    pbProgress_->setValue(position);
  }
  void Refresh() override {
    if (window_) window_->repaint();
    qdl::runPendingJobEvents();
  }
  void AllowCancel(std::function<void()> cancel) override {
    // Only the first call adds a button. A further call changes nothing, and its cancel function
    // is not used.
    if (!window_ || window_->findChild<QPushButton*>(QStringLiteral("btCancel"))) return;
    // The window grows from 74 to 104 pixels to make room below the bar: the button starts at 72
    // and is 25 high, so it ends at 97.
    window_->setFixedSize(247, 104);
    auto* button = new QPushButton(QStringLiteral("Abbrechen"), window_);
    button->setObjectName(QStringLiteral("btCancel"));
    button->setGeometry(86, 72, 75, 25);
    QObject::connect(button, &QPushButton::clicked, button, [this, button, cancel] {
      // Once is enough. The work stops at its next step, which may be a while (a file being
      // finished): the window says at once that it is stopping.
      button->setEnabled(false);
      stopping_ = true;
      // The notice is set and painted before cancel runs, so it is visible even if cancel takes a
      // while.
      laMSG_->setText(QStringLiteral("Wird abgebrochen …"));
      laRemaining_->clear();
      window_->repaint();
      cancel();
    });
    // Escape and the close button act as a click on "Abbrechen". After the first click the button
    // is disabled, so further attempts do nothing.
    window_->onClose = [button = QPointer<QPushButton>(button)] {
      QPushButton* const live = button.data();
      if (live != nullptr && live->isEnabled()) live->click();
    };
    button->show();
    Refresh();
  }

 private:
  QPointer<FixedDialog> window_;
  QLabel* laMSG_ = nullptr;
  QLabel* laRemaining_ = nullptr;
  QProgressBar* pbProgress_ = nullptr;
  bool stopping_ = false;  // "Abbrechen" pressed: the window keeps saying so
};

// A plain message without a button: onClose stays empty, so the user cannot end it. Unlike the
// other two windows, it sets neither modality nor a wait cursor and does not stay on top.
class WaitMessageWindowView final : public qdl::WaitMessageView {
 public:
  WaitMessageWindowView(const QString& caption, const QString& message) {
    window_ = new FixedDialog(caption, 247, 34, false);
    window_->setObjectName(QStringLiteral("fmWaitMessage"));
    QLabel* label = addLabel(window_, "laMSG", message, QRect(4, 4, 239, 26));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    openWaitMessageWindow = window_;
    showAndRefresh(window_);
  }
  ~WaitMessageWindowView() override { closeAndRelease(window_); }

 private:
  QPointer<QDialog> window_;
};

// A call that waits on a server: what it waits for, a busy bar, and "Abbrechen".
class ServerWaitWindowView final : public qdl::ServerWaitWindow {
 public:
  ServerWaitWindowView(const QString& server, std::function<void()> stop, bool stopping) {
    window_ = new FixedDialog(QStringLiteral("Warten auf den Server"), 300, 112, true);
    window_->setObjectName(QStringLiteral("fmServerWait"));
    window_->setWindowModality(Qt::ApplicationModal);
    laMSG_ = addLabel(window_, "laMSG",
                      QStringLiteral("Der Datenbankserver „%1“ hat noch nicht geantwortet. Es "
                                     "wird auf ihn gewartet …")
                          .arg(server),
                      QRect(4, 4, 292, 34));
    laMSG_->setWordWrap(true);
    auto* busy = new QProgressBar(window_);
    busy->setObjectName(QStringLiteral("pbProgress"));
    busy->setGeometry(4, 46, 292, 21);
    busy->setTextVisible(false);
    // A range from 0 to 0 makes the bar a busy indicator, as the length of the wait is unknown.
    busy->setRange(0, 0);
    btCancel_ = new QPushButton(QStringLiteral("Abbrechen"), window_);
    btCancel_->setObjectName(QStringLiteral("btCancel"));
    btCancel_->setGeometry(112, 78, 75, 25);
    QObject::connect(btCancel_, &QPushButton::clicked, btCancel_, [this, stop] {
      // The call ends once the server answers the cancel, or with its link a few seconds later.
      ShowStopping();
      stop();
    });
    window_->onClose = [button = QPointer<QPushButton>(btCancel_)] {
      QPushButton* const live = button.data();
      if (live != nullptr && live->isEnabled()) live->click();
    };
    qdl::markJobView(*window_);
    openServerWait = window_;
    // Needs the label and the button, so it follows their creation; it precedes showing, so the
    // window never offers a stop that was already requested.
    if (stopping) ShowStopping();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showAndRefresh(window_);
  }
  ~ServerWaitWindowView() override {
    QApplication::restoreOverrideCursor();
    closeAndRelease(window_);
  }
  void ShowStopping() override {
    // The enabled state of the button doubles as the flag for stopping, which makes repeated calls
    // harmless, whether they come from the button or from another view of the job.
    if (!window_ || !btCancel_->isEnabled()) return;
    btCancel_->setEnabled(false);
    laMSG_->setText(QStringLiteral("Wird abgebrochen …"));
    window_->repaint();
  }

 private:
  QPointer<FixedDialog> window_;
  QLabel* laMSG_ = nullptr;
  QPushButton* btCancel_ = nullptr;
};

}  // namespace

namespace qdl {

// Each factory hands ownership of the view to its caller; destroying the view closes the window.
void installProgressWindows() {
  installJobRunner();
  qdl::setProgressViewFactory([](const QString& message, const QString& remainingText, int max,
                                 int position) -> std::unique_ptr<qdl::ProgressView> {
    return std::make_unique<ProgressWindowView>(message, remainingText, max, position);
  });
  qdl::setWaitMessageViewFactory(
      [](const QString& caption, const QString& message) -> std::unique_ptr<qdl::WaitMessageView> {
        return std::make_unique<WaitMessageWindowView>(caption, message);
      });
}

void uninstallProgressWindows() {
  // Undoes installProgressWindows: the job runner is removed and both factories are replaced by
  // empty functions.
  uninstallJobRunner();
  qdl::setProgressViewFactory({});
  qdl::setWaitMessageViewFactory({});
}

QDialog* progressWindow() { return visibleOrNull(openProgressWindow.data()); }

QDialog* waitMessageWindow() { return visibleOrNull(openWaitMessageWindow.data()); }

// The window closes when the returned object is destroyed, so the caller has to hold it for as
// long as the wait lasts.
std::unique_ptr<ServerWaitWindow> openServerWaitWindow(const QString& server,
                                                       std::function<void()> stop, bool stopping) {
  return std::make_unique<ServerWaitWindowView>(server, std::move(stop), stopping);
}

QDialog* serverWaitWindow() { return visibleOrNull(openServerWait.data()); }

}  // namespace qdl
