#include "accounting/BoundedPostingCall.h"

#include "base/ActionAfter.h"
#include "base/uProgress.h"
#include "framework/sql/uConnectionGuard.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/StoppableServerWaits.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stop_token>

// Named after the file: unity builds share a batch's file-local names.
namespace boundedpostingcall {

// Above the lock time-out: where the server bounds a lock wait itself, its own answer (another
// seat, a Quarn user) comes first.
constexpr int kMarginSeconds = 5;
// How long a cancelled call may take to end before its link is ended.
constexpr std::chrono::seconds kAbortAfter{5};

}  // namespace boundedpostingcall

namespace qdl {

bool postingStopRequested(const std::stop_token& stop) {
  if (stop.stop_possible()) StepProgress(0);
  return stop.stop_requested();
}

int callBoundSeconds(const db::Connection& link) {
  return std::max(link.params().lockTimeoutSeconds, 1) + boundedpostingcall::kMarginSeconds;
}

const char* CallNotEnded::what() const noexcept {
  return End == CallEnd::Stopped ? "the call was stopped" : "the call did not end within its bound";
}

// Named after the file: unity builds share a batch's file-local names.
static void boundedPostingCallRaising(db::Connection& link, const std::stop_token& stop,
                                      const std::function<void()>& call) {
  const CallEnd end = runBoundedOn(link, stop, call);
  if (end != CallEnd::Returned) throw CallNotEnded(end, link);
}

void PostingLinks::OnProgram(const std::function<void()>& call, bool stoppable) const {
  boundedPostingCallRaising(Program, stoppable ? Stop : std::stop_token(), call);
}

void PostingLinks::OnQuarn(const std::function<void()>& call, bool stoppable) const {
  boundedPostingCallRaising(Quarn, stoppable ? Stop : std::stop_token(), call);
}

CallEnd runBoundedOn(db::Connection& link, const std::stop_token& stop,
                     const std::function<void()>& call) {
  BusyLink busy(link);
  return runBoundedOn(busy, stop, call);
}

CallEnd runBoundedOn(BusyLink& busy, const std::stop_token& runStop,
                     const std::function<void()>& call) {
  QElapsedTimer started;
  started.start();
  std::stop_source stop;
  bool outOfTime = false;
  db::Connection* cancelled = nullptr;  // the link the cancel went to
  std::optional<ActionAfter> abort;     // ends the link of a call its cancel left running
  // A call once cancelled does not connect its link again (which would wait for a silent
  // server's connect once more).
  std::optional<ReconnectRefused> refused;
  bool stopped = false;
  {
    db::StoppableServerWaits waits(busy.Get(), stop.get_token(), [&] {
      if (postingStopRequested(runStop)) {
        stop.request_stop();
      } else if (started.hasExpired(qint64{callBoundSeconds(busy.Get())} * 1000)) {
        outOfTime = true;
        stop.request_stop();
      }
    });
    try {
      waits.Run(
          call,
          [&] {
            cancelled = &busy.Get();
            refused.emplace(*cancelled);
            cancelled->cancelOperation();
            abort.emplace(boundedpostingcall::kAbortAfter, [&busy] { busy.Get().abortOperation(); });
          },
          [&cancelled] { cancelled->settleCancel(); });
    } catch (...) {
      // What a cancelled call raised is the cancel's.
      if (!waits.Cancelled()) throw;
    }
    stopped = waits.Cancelled();
  }
  abort.reset();
  if (!stopped) return CallEnd::Returned;
  return outOfTime ? CallEnd::OutOfTime : CallEnd::Stopped;
}

}  // namespace qdl
