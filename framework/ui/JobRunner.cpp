#include "framework/ui/JobRunner.h"

#include "base/FailureText.h"
#include "base/PostedCall.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/ui/fProgress.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/StoppableServerWaits.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <chrono>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace jobrunner {

// How often the wait looks at its call and at the job's stop.
constexpr int kLookMilliseconds = 20;
// A call on a server that waits longer shows the server's waiting window.
constexpr qint64 kShowServerWait = 2000;

const char* const kJobView = "qdlJobView";

// The top-level window `object` belongs to (itself, a child, or an object owned by one), unless
// that is a view of the job; null for objects outside every window.
QWidget* heldWindowOf(QObject* object) {
  for (QObject* owner = object; owner != nullptr; owner = owner->parent()) {
    if (!owner->isWidgetType()) continue;
    QWidget* window = static_cast<QWidget*>(owner)->window();
    return window->property(kJobView).toBool() ? nullptr : window;
  }
  return nullptr;
}

bool jobViewShown() {
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->property(kJobView).toBool()) return true;
  return false;
}

// Keeps the windows' timers, posted calls and closes from running while it lives. A timer held
// fires again at its next interval; the calls are posted again once the wait is over, in the
// order they came, and the closes are made after them.
class WindowEventsHeld final : public QObject {
 public:
  WindowEventsHeld()
      : outerHold_(qdl::setPostedCallHold([this](QObject* receiver, std::function<void()>& call) {
          if (heldWindowOf(receiver) == nullptr) return false;
          calls_.push_back({receiver, std::move(call)});
          return true;
        })) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~WindowEventsHeld() override {
    QCoreApplication::instance()->removeEventFilter(this);
    qdl::setPostedCallHold(std::move(outerHold_));
    for (auto& [receiver, call] : calls_)
      if (receiver) qdl::postCall(receiver, std::move(call));
    for (const QPointer<QWidget>& window : closes_)
      if (window) qdl::postCall(window, [window] { window->close(); });
  }
  WindowEventsHeld(const WindowEventsHeld&) = delete;
  WindowEventsHeld& operator=(const WindowEventsHeld&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer) return heldWindowOf(watched) != nullptr;
    if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || heldWindowOf(widget) == nullptr) return false;
    event->ignore();
    if (!closes_.contains(widget)) closes_.push_back(widget);
    return true;
  }

 private:
  struct HeldCall {
    QPointer<QObject> receiver;
    std::function<void()> call;
  };
  qdl::PostedCallHold outerHold_;
  std::vector<HeldCall> calls_;
  QList<QPointer<QWidget>> closes_;
};

// The failures kept by the innermost wait that runs, else null.
QStringList* keptFailures = nullptr;
// The stop kept by it: told once, whatever raised it how often.
QString* keptStop = nullptr;

QString failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return qdl::textOfFailure(error);
  } catch (...) {
    return QStringLiteral("unbekannter Fehler");
  }
}

QString stopTextOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return qdl::stopTextOf(error);
  } catch (...) {
    return {};
  }
}

const QString kDuringWait =
    QStringLiteral("Während auf die Datenbank gewartet wurde, ist ein Fehler aufgetreten:\n");
const QString kInHandler = QStringLiteral("Folgender interner Fehler ist aufgetreten:\n");

// Shown once the window's call has returned to its event loop.
void showLater(const QString& text, qdl::MsgDlgType type) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [text, type] { qdl::messageDlg(text, type, qdl::mbOK); },
      Qt::QueuedConnection);
}

void showFailures(const QString& lead, const QStringList& texts) {
  if (!texts.isEmpty()) showLater(lead + texts.join(u'\n'), qdl::MsgDlgType::mtError);
}

void showStop(const QString& text) {
  if (!text.isEmpty()) showLater(text, qdl::MsgDlgType::mtInformation);
}

// Keeps `failure` for the wait that runs, or shows it after the event.
void keepOrShow(const std::exception_ptr& failure) {
  const QString stop = stopTextOf(failure);
  if (!stop.isEmpty()) {
    if (keptStop)
      *keptStop = stop;
    else
      showStop(stop);
  } else if (keptFailures) {
    *keptFailures << failureText(failure);
  } else {
    showFailures(kInHandler, {failureText(failure)});
  }
}

}  // namespace jobrunner

namespace qdl {

void runJobWait(const JobWait& wait) {
  ProgressRun run;
  // A job stopped before the wait began (its clean-up after "Abbrechen") stops none of its
  // calls for that; the waiting window then stops this call alone.
  std::stop_source own;
  const bool stoppedBefore = run.Stopped();
  const std::stop_token stop = stoppedBefore ? own.get_token() : run.Token();
  const auto stopJob = [&] {
    if (stoppedBefore)
      own.request_stop();
    else
      run.Stop();
  };
  bool stopped = false;
  std::unique_ptr<ServerWaitWindow> serverWait;
  QStringList failures;
  QString stopText;
  QStringList* const outerFailures = std::exchange(jobrunner::keptFailures, &failures);
  QString* const outerStop = std::exchange(jobrunner::keptStop, &stopText);
  {
    const jobrunner::WindowEventsHeld held;
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer look;
    look.setInterval(jobrunner::kLookMilliseconds);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
      if (wait.look) wait.look();
      if (!stopped && stop.stop_requested()) {
        stopped = true;
        if (wait.stop) wait.stop();
      }
      if (wait.done()) {
        loop.quit();
        return;
      }
      if (!serverWait && !wait.server.isEmpty() && waited.elapsed() >= jobrunner::kShowServerWait) {
        serverWait = openServerWaitWindow(wait.server, stopJob, stopped);
        loop.quit();  // the input goes to it now
      }
      // Stopped in another view of the job: the window says so.
      if (serverWait && stopped) serverWait->ShowStopping();
    });
    look.start();
    while (!wait.done()) {
      const auto events =
          jobrunner::jobViewShown() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
      try {
        // The program is ending: the caller waits on without events.
        if (loop.exec(events) < 0) break;
      } catch (...) {
        jobrunner::keepOrShow(std::current_exception());
      }
    }
    serverWait.reset();
  }
  jobrunner::keptFailures = outerFailures;
  jobrunner::keptStop = outerStop;
  jobrunner::showFailures(jobrunner::kDuringWait, failures);
  jobrunner::showStop(stopText);
}

void runPendingJobEvents() {
  const jobrunner::WindowEventsHeld held;
  QCoreApplication::processEvents();
}

void handlerFailed(const std::exception_ptr& failure) { jobrunner::keepOrShow(failure); }

QString stopTextOf(const std::exception& failure) {
  if (const auto* sqlError = dynamic_cast<const db::SqlError*>(&failure))
    return sqlError->isCancelled() ? sqlError->message() : QString();
  if (dynamic_cast<const WorkStopped*>(&failure)) return db::stoppedCall().message();
  return {};
}

void markJobView(QWidget& window) { window.setProperty(jobrunner::kJobView, true); }

void installJobRunner() {
  db::setCallWaiter([](db::WaitingCall& call) {
    runJobWait({[&call] { return call.Done(); }, [&call] { call.Look(); }, [&call] { call.Stop(); },
                call.Server()});
  });
}

void uninstallJobRunner() { db::setCallWaiter({}); }

}  // namespace qdl
