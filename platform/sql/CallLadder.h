#pragma once
// The one bound of a call that waits on a server. While a call is in flight (a Flight lives),
// once its bound has passed or its stop is requested, the call is cancelled on the
// server; where the server leaves that cancel unanswered, a further step may run (a reading
// ends its statements through the monitoring tables), and at last the link is ended from the
// client's side, which needs no answer from the server. A call that comes back before that
// end had its cancel answered: it was stopped, and its link goes on; only a link the ladder
// ended is lost (failureOfBoundedCall). Time outside a flight (a dialog the operator reads
// between two calls) counts for nothing.
//
// One watchdog thread shared by every ladder of the process decides the steps, looking at what
// each ladder shares with it (never at the ladder's own memory) only while a call is in flight: a
// flight costs two stores, a clock read and a lock at its end, and no thread hand-over. Each step
// runs on a thread of its own, so a step that waits on a server keeps no other ladder waiting. The
// stop reaches the ladder through a stop callback, which only marks it and wakes the watchdog (the
// requesting thread never waits on the server): a call in flight is cancelled at once, one begun
// after the stop once the watchdog looks (so that a call that answers at once still runs, as a look
// between steps).

#include "platform/sql/SqlError.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace db {

// Whether `error` is a call or an attach that its bound ended on a server that stayed silent: a
// lost connection told in German already, with the bound ("Der Datenbankserver hat nicht
// innerhalb von N Sekunden geantwortet").
bool leftUnanswered(const SqlError& error);

class CallLadder {
 public:
  struct Steps {
    // Asks the server to stop the running call (from another thread).
    std::function<void()> cancel;
    // Ends the link from the client's side, where the cancel was left unanswered; none: the
    // ladder ends at the cancel.
    std::function<void()> abort;
    // Between the two, where given: started `asideAfter` after the cancel, it calls `gaveUp`
    // (from any thread) once it could end nothing, and the link is ended then; otherwise
    // `abortAfter` after the cancel.
    std::function<void(std::function<void()> gaveUp)> aside;
    std::chrono::milliseconds asideAfter{1000};
    std::chrono::milliseconds abortAfter{5000};
  };

  // `bound` zero or less: only the stop starts the ladder.
  CallLadder(Steps steps, std::chrono::milliseconds bound, std::stop_token stop = {});
  // Waits for a step already running; no step runs after it.
  ~CallLadder();
  CallLadder(const CallLadder&) = delete;
  CallLadder& operator=(const CallLadder&) = delete;

  // Stops the flight now running as the stop does, from any thread (the operator's "Abbrechen"
  // in the window of a call that waits); no later flight. Nothing without a flight.
  void StopFlight() noexcept;
  std::chrono::milliseconds Bound() const;
  // Takes effect at once, counted from the start of the flight running.
  void SetBound(std::chrono::milliseconds bound);

  // For tests: lets `time` pass for every ladder at once and takes the steps due then; returns
  // once no step of any ladder runs.
  static void PassTime(std::chrono::milliseconds time);

  // A call goes to the server and waits there, for the scope of this object; flights nest
  // (only the outermost counts). For the thread that makes the calls. A null ladder does
  // nothing.
  class Flight {
   public:
    explicit Flight(CallLadder* ladder) noexcept : ladder_(ladder) {
      if (ladder_) ladder_->Begin();
    }
    ~Flight() { End(); }
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;
    // The call is back: waits for a step of the flight still running, and none runs after it.
    // Whether the ladder cancelled the call (or ended its link) during the flight; it then
    // stands ready for the next flight, and the caller drops a cancel left over (the link's
    // settleCancel) where the link goes on. Once.
    bool End() noexcept {
      CallLadder* ladder = std::exchange(ladder_, nullptr);
      return ladder && ladder->End();
    }

   private:
    CallLadder* ladder_;
  };

 private:
  friend class CallWatchdog;
  friend SqlError failureOfBoundedCall(CallLadder& ladder, SqlError failure, bool& linkEnded);

  void Begin() noexcept;
  bool End() noexcept;
  // Whether the ladder cancelled the flight now running, by its bound or by the stop.
  bool Fired() const;
  // The call came back after the ladder fired: no further step of the flight runs, and one
  // still running is waited for. For the thread that makes the calls, before End.
  void CameBack() noexcept;
  // Whether the stop was requested, or StopFlight stopped the flight: the cancel is the
  // operator's, not the bound's.
  bool Stopped() const;
  // Whether the ladder ended the link of the flight now running (its last step ran); a call
  // that came back before that had its cancel answered by the server, and the link goes on.
  bool LinkEnded() const;

  // What the watchdog looks at, shared with it (CallLadder.cpp).
  struct Watch;

  std::shared_ptr<Watch> watch_;
  int depth_ = 0;  // the calling thread's nesting
  std::optional<std::stop_callback<std::function<void()>>> onStop_;
};

}  // namespace db
