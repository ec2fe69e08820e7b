/*
 * Carries a function to an object inside an event and runs it from a filter on the application,
 * before the object itself sees the event. Posting first makes sure of that filter. The filter
 * offers the call to the installed hold and runs it only if the hold declines.
 */
#include "base/PostedCall.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>

#include <utility>

namespace postedcall {

QEvent::Type callEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class CallEvent final : public QEvent {
 public:
  explicit CallEvent(std::function<void()> posted)
      : QEvent(callEventType()), call(std::move(posted)) {}
  std::function<void()> call;
};

qdl::PostedCallHold hold;

// Runs the calls as their events reach their objects, on the application, so that an object of
// any kind can take one.
class CallRunner final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != callEventType()) return false;
    std::function<void()> call = std::move(static_cast<CallEvent*>(event)->call);
    // After a true answer the call belongs to the hold; the event counts as handled either way.
    if (call && !(hold && hold(watched, call))) call();
    return true;
  }
};

void ensureCallRunner() {
  static QPointer<CallRunner> runner;
  QCoreApplication* const application = QCoreApplication::instance();
  // The runner is the application's child, so it goes with it and a later application gets a new
  // one.
  if (const CallRunner* const live = runner.data();
      live != nullptr && live->parent() == application)
    return;
  runner = new CallRunner(application);
  application->installEventFilter(runner);
}

}  // namespace postedcall

namespace qdl {

void postCall(QObject* receiver, std::function<void()> call) {
  postedcall::ensureCallRunner();
  QCoreApplication::postEvent(receiver, new postedcall::CallEvent(std::move(call)));
}

void postCallAgain(QObject* receiver, std::function<void()> call) {
  postedcall::ensureCallRunner();
  // Goes ahead of waiting events of normal priority; calls posted again one after another keep
  // their order.
  QCoreApplication::postEvent(receiver, new postedcall::CallEvent(std::move(call)),
                              Qt::HighEventPriority);
}

PostedCallHold setPostedCallHold(PostedCallHold hold) {
  return std::exchange(postedcall::hold, std::move(hold));
}

}  // namespace qdl
