#include "accounting/BoundedQuarnCall.h"

#include "base/ActionAfter.h"
#include "base/uProgress.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/StoppableServerWaits.h"

#include <QtCore/QDeadlineTimer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stop_token>

// Named after the file: unity builds share a batch's file-local names.
namespace boundedquarncall {

// Above the lock time-out: where the server bounds a lock wait itself, its own answer (another
// seat, a Quarn user) comes first.
constexpr int kMarginSeconds = 5;
// How long a cancelled call may take to end before its link is ended.
constexpr std::chrono::seconds kAbortAfter{5};

}  // namespace boundedquarncall

namespace qdl {

bool postingStopRequested(const std::stop_token& stop) {
  if (stop.stop_possible()) StepProgress(0);
  return stop.stop_requested();
}

int quarnCallBoundSeconds(const db::Connection& quarn) {
  return std::max(quarn.params().lockTimeoutSeconds, 1) + boundedquarncall::kMarginSeconds;
}

QuarnCallEnd runBoundedOnQuarn(db::Connection& quarn, const std::stop_token& runStop,
                               const std::function<void()>& call) {
  const QDeadlineTimer deadline(std::chrono::seconds{quarnCallBoundSeconds(quarn)});
  std::stop_source stop;
  bool outOfTime = false;
  std::optional<ActionAfter> abort;  // ends the link of a call its cancel left running
  bool cancelled = false;
  {
    db::StoppableServerWaits waits(quarn, stop.get_token(), [&] {
      if (postingStopRequested(runStop)) {
        stop.request_stop();
      } else if (deadline.hasExpired()) {
        outOfTime = true;
        stop.request_stop();
      }
    });
    try {
      waits.Run(
          call,
          [&] {
            quarn.cancelOperation();
            abort.emplace(boundedquarncall::kAbortAfter, [&quarn] { quarn.abortOperation(); });
          },
          [&quarn] { quarn.settleCancel(); });
    } catch (...) {
      // What a cancelled call raised is the cancel's.
      if (!waits.Cancelled()) throw;
    }
    cancelled = waits.Cancelled();
  }
  abort.reset();
  if (!cancelled) return QuarnCallEnd::Returned;
  return outOfTime ? QuarnCallEnd::OutOfTime : QuarnCallEnd::Stopped;
}

}  // namespace qdl
