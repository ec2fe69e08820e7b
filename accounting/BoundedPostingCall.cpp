#include "accounting/BoundedPostingCall.h"

#include "base/uProgress.h"
#include "framework/sql/CallBound.h"
#include "framework/sql/uConnectionGuard.h"
#include "platform/sql/CallLadder.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/StoppableServerWaits.h"

#include <QtCore/QScopeGuard>

#include <atomic>
#include <chrono>
#include <optional>
#include <stop_token>

namespace qdl {

bool postingStopRequested(const std::stop_token& stop) {
  if (stop.stop_possible()) StepProgress(0);
  return stop.stop_requested();
}

const char* CallNotEnded::what() const noexcept {
  return End == CallEnd::Stopped ? "Der Aufruf wurde abgebrochen."
                                 : "Der Datenbankserver hat nicht rechtzeitig geantwortet.";
}

// Named after the file: unity builds share a batch's file-local names.
static void boundedPostingCallRaising(
    db::Connection& link, const std::stop_token& stop, const std::function<void()>& call,
    std::optional<std::chrono::milliseconds> bound = std::nullopt) {
  BusyLink busy(link);
  const CallEnd end = runBoundedOn(busy, stop, call, bound);
  if (end != CallEnd::Returned) throw CallNotEnded(end, link);
}

void PostingLinks::OnProgram(const std::function<void()>& call, bool stoppable) const {
  boundedPostingCallRaising(Program, stoppable ? Stop : std::stop_token(), call);
}

void PostingLinks::OnQuarn(const std::function<void()>& call, bool stoppable) const {
  boundedPostingCallRaising(Quarn, stoppable ? Stop : std::stop_token(), call);
}

void PostingLinks::OnProgramWithin(std::chrono::milliseconds bound,
                                   const std::function<void()>& call) const {
  boundedPostingCallRaising(Program, std::stop_token(), call, bound);
}

CallEnd runBoundedOn(db::Connection& link, const std::stop_token& stop,
                     const std::function<void()>& call) {
  BusyLink busy(link);
  return runBoundedOn(busy, stop, call);
}

CallEnd runBoundedOn(BusyLink& busy, const std::stop_token& stop, const std::function<void()>& call,
                     std::optional<std::chrono::milliseconds> bound) {
  // Set by the ladder's steps, which are over once the ladder has gone. The cancel and the
  // end of the link run on threads of their own: the end reaches the link the cancel went to,
  // also where the call has moved on to another link meanwhile.
  std::atomic<db::Connection*> cancelled = nullptr;
  // A call once cancelled does not connect its link again (which would wait for a silent
  // server's connect once more).
  std::optional<ReconnectRefused> refused;
  bool fired = false;
  bool stopped = false;
  {
    db::CallLadder ladder({[&] {
                             db::Connection& link = busy.Get();
                             cancelled.store(&link);
                             refused.emplace(link);
                             link.cancelOperation();
                           },
                           [&] {
                             db::Connection* link = cancelled.load();
                             (link ? *link : busy.Get()).abortOperation();
                           },
                           {}},
                          bound.value_or(writeBound(busy.Get())), stop);
    busy.Watch(&ladder);
    const auto unwatch = qScopeGuard([&] { busy.Watch(nullptr); });
    // The events go on while the call waits: "Abbrechen" reaches the ladder through the stop.
    db::StoppableServerWaits waits(busy.Get(), std::stop_token(),
                                   [&stop] { postingStopRequested(stop); });
    db::CallLadder::Flight flight(&ladder);
    try {
      waits.Run(call, [] {}, {});
    } catch (...) {
      // What a cancelled call raised is the cancel's.
      fired = flight.End();
      if (!fired) throw;
    }
    fired = flight.End() || fired;
    stopped = stop.stop_requested();
  }
  if (db::Connection* link = cancelled.load()) link->settleCancel();
  if (!fired) return CallEnd::Returned;
  return stopped ? CallEnd::Stopped : CallEnd::OutOfTime;
}

void BusyLink::Set(db::Connection& link) {
  link_.store(&link);
  if (db::CallLadder* ladder = ladder_.load()) ladder->SetBound(writeBound(link));
}

}  // namespace qdl
