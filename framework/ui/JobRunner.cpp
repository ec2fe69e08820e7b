#include "framework/ui/JobRunner.h"

#include "base/FailureText.h"
#include "base/PostedCall.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/ui/fProgress.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/StoppableServerWaits.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace jobrunner {

// How often the wait looks at its call and at the job's stop.
constexpr int kLookMilliseconds = 20;
// A call on a server that waits longer shows the server's waiting window.
constexpr qint64 kShowServerWait = 2000;
// The failures one box lists; it says how many more there were.
constexpr qsizetype kFailuresShown = 5;
// The interval a held timer is moved to while the wait lasts: no timer of the program's is that
// long, so a timer found at it afterwards is one the wait still holds. Qt keeps a very coarse
// timer in whole seconds (and makes a coarse one of 20 s or more very coarse), so the interval is
// whole seconds, far from the int's end, and reads back as it was set.
constexpr int kHeldTimerInterval = 1'000'000'000;

const char* const kJobView = "qdlJobView";

bool isJobView(const QWidget& window) { return window.property(kJobView).toBool(); }

bool jobViewShown() {
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && isJobView(*window)) return true;
  return false;
}

// What the program's windows get from the user. A press is what the user meant to have done.
bool isInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

bool isPress(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::KeyPress || type == QEvent::Shortcut || type == QEvent::TouchBegin ||
         type == QEvent::TabletPress;
}

// Calls posted to it run once no wait runs: every later wait holds them too (the boxes a wait
// shows once it is over, which are not to open inside a wait, and the program's end).
QObject& afterWaits() {
  static QPointer<QObject> home;
  QCoreApplication* const application = QCoreApplication::instance();
  if (const QObject* const live = home.data(); live == nullptr || live->parent() != application)
    home = new QObject(application);
  return *home;
}

// Keeps the code of the windows open when the wait began from running while it lives, the job's
// views excepted: their timers are held (moved out of the way, so that a due timer does not fire
// again at once and keep the thread busy) and run again afterwards, the calls posted to them are
// posted again once the wait is over, in the order they came, and the closes the program makes
// are made after them. The user's input there is refused (`refused` is told of each press and of
// the close box). A window opened during the wait (a box) is no part of it: it runs and closes.
// The program's end (a quit, whose closes of the windows wait too) is told to `ending`.
class WindowEventsHeld final : public QObject {
 public:
  WindowEventsHeld(std::function<void()> refused, std::function<void()> ending)
      : refused_(std::move(refused)),
        ending_(std::move(ending)),
        outerHold_(qdl::setPostedCallHold([this](QObject* receiver, std::function<void()>& call) {
          if (receiver != &afterWaits() && heldWindowOf(receiver) == nullptr) return false;
          calls_.push_back({receiver, std::move(call)});
          return true;
        })) {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (!isJobView(*window)) windows_.push_back(window);
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~WindowEventsHeld() override {
    QCoreApplication::instance()->removeEventFilter(this);
    const bool outermost = !outerHold_;
    qdl::setPostedCallHold(std::move(outerHold_));
    runTimersAgain();
    for (auto& [receiver, call] : calls_)
      if (receiver) qdl::postCallAgain(receiver, std::move(call));
    for (const QPointer<QWidget>& window : closes_)
      if (window) qdl::postCall(window, [window] { window->close(); });
    // An outer wait saw the same quit and makes it itself once it is over.
    if (quit_ && outermost) qdl::postCall(&afterWaits(), [] { QCoreApplication::quit(); });
  }
  WindowEventsHeld(const WindowEventsHeld&) = delete;
  WindowEventsHeld& operator=(const WindowEventsHeld&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Timer) return holdTimer(watched, static_cast<QTimerEvent*>(event));
    if (type == QEvent::Close) return holdClose(watched, event);
    if (type == QEvent::Quit) {
      // Qt ends the program only once every window has closed, which is made after the wait
      // (or refused by a modal view of the job): the end is made again then.
      ending_();
      quit_ = true;
    }
    if (!isInput(type) || heldWindowOf(watched) == nullptr) return false;
    if (isPress(type)) refused_();
    return true;
  }

 private:
  // The window held that `object` belongs to (itself, a child, an object owned by one, or its
  // window on the screen); null for every other object.
  QWidget* heldWindowOf(QObject* object) const {
    for (QObject* owner = object; owner != nullptr; owner = owner->parent()) {
      if (owner->isWindowType()) {
        for (const QPointer<QWidget>& window : windows_)
          if (window && window->windowHandle() == owner) return window;
        return nullptr;
      }
      if (!owner->isWidgetType()) continue;
      QWidget* window = static_cast<QWidget*>(owner)->window();
      return windows_.contains(window) ? window : nullptr;
    }
    return nullptr;
  }

  bool holdTimer(QObject* object, const QTimerEvent* event) {
    if (heldWindowOf(object) == nullptr) return false;
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
    for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(object)) {
      if (timer.timerId != event->timerId() || timer.interval == kHeldTimerInterval) continue;
      dispatcher->unregisterTimer(timer.timerId);
      dispatcher->registerTimer(timer.timerId, kHeldTimerInterval, Qt::VeryCoarseTimer, object);
      timers_.push_back({object, timer});
    }
    return true;
  }

  // A timer its owner stopped or started anew meanwhile is no longer the one held.
  void runTimersAgain() {
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
    for (const auto& [object, held] : timers_) {
      if (!object) continue;
      for (const QAbstractEventDispatcher::TimerInfo& timer :
           dispatcher->registeredTimers(object)) {
        if (timer.timerId != held.timerId || timer.interval != kHeldTimerInterval) continue;
        dispatcher->unregisterTimer(held.timerId);
        dispatcher->registerTimer(held.timerId, held.interval, held.timerType, object);
      }
    }
  }

  bool holdClose(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || heldWindowOf(widget) == nullptr) return false;
    event->ignore();
    // The close box is the user's press; a close of the program's is made after the wait.
    if (event->spontaneous())
      refused_();
    else if (!closes_.contains(widget))
      closes_.push_back(widget);
    return true;
  }

  struct HeldCall {
    QPointer<QObject> receiver;
    std::function<void()> call;
  };
  struct HeldTimer {
    QPointer<QObject> object;
    QAbstractEventDispatcher::TimerInfo timer;
  };
  std::function<void()> refused_;
  std::function<void()> ending_;
  qdl::PostedCallHold outerHold_;
  QList<QPointer<QWidget>> windows_;
  std::vector<HeldCall> calls_;
  std::vector<HeldTimer> timers_;
  QList<QPointer<QWidget>> closes_;
  bool quit_ = false;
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

// Shown once the window's call has returned to its event loop, and after every wait that runs
// by then: a box opened inside a wait would keep it from returning.
void showLater(const QString& text, qdl::MsgDlgType type) {
  qdl::postCall(&afterWaits(), [text, type] { qdl::messageDlg(text, type, qdl::mbOK); });
}

// A box of a few failures fits the screen: it says how many more there were.
void showFailures(const QString& lead, const QStringList& texts) {
  if (texts.isEmpty()) return;
  QString text = lead + texts.first(std::min(texts.size(), kFailuresShown)).join(u'\n');
  if (texts.size() > kFailuresShown)
    text += QStringLiteral("\n… und %1 weitere Fehler.").arg(texts.size() - kFailuresShown);
  showLater(text, qdl::MsgDlgType::mtError);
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
  const auto passStop = [&] {
    stopped = true;
    if (wait.stop) wait.stop();
  };
  std::unique_ptr<ServerWaitWindow> serverWait;
  // The user pressed in a window the wait holds: the waiting window tells him why nothing
  // happens, at once.
  bool refused = false;
  QStringList failures;
  QString stopText;
  QStringList* const outerFailures = std::exchange(jobrunner::keptFailures, &failures);
  QString* const outerStop = std::exchange(jobrunner::keptStop, &stopText);
  {
    // The program's end stops the job: the call ends soon, and the windows close after it.
    const jobrunner::WindowEventsHeld held([&refused] { refused = true; }, stopJob);
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer look;
    look.setInterval(jobrunner::kLookMilliseconds);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
      if (wait.look) wait.look();
      if (!stopped && stop.stop_requested()) passStop();
      if (wait.done()) {
        // Closed at once: a box opened meanwhile above this loop is not to wait under it.
        look.stop();
        serverWait.reset();
        loop.quit();
        return;
      }
      if (!serverWait && !wait.server.isEmpty() &&
          (refused || waited.elapsed() >= jobrunner::kShowServerWait))
        serverWait = openServerWaitWindow(wait.server, stopJob, stopped);
      // Stopped in another view of the job: the window says so.
      if (serverWait && stopped) serverWait->ShowStopping();
    });
    look.start();
    while (!wait.done()) {
      // A call on a server refuses the input of the windows it holds from the start; other work
      // keeps it until a view of the job shows, which then takes it.
      const auto events = wait.server.isEmpty() && !jobrunner::jobViewShown()
                              ? QEventLoop::ExcludeUserInputEvents
                              : QEventLoop::AllEvents;
      try {
        if (loop.exec(events) < 0) {
          // The program exits at once: the call is stopped, and the caller waits for its end
          // without events.
          if (!stopped) {
            stopJob();
            passStop();
          }
          break;
        }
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
  // A press elsewhere is refused by the modal progress window already; the program's end stops
  // the job the work belongs to.
  const jobrunner::WindowEventsHeld held([] {}, [] { ProgressRun().Stop(); });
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
