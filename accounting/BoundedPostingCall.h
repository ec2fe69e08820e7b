#pragma once
// Every call a run of the dues posting makes, on Quarn and on its own attachment to the
// program's database, may wait for a lock (a register row a Quarn program holds, a due another
// seat writes; an Oracle session waits for a row without end) or for a server that stopped
// answering. Each such call runs here on a helper thread while the calling
// thread keeps the progress window's events going (db::StoppableServerWaits). Once "Abbrechen"
// is pressed, or the link's lock time-out and a margin for the server's own answer have passed,
// the call is cancelled on the server; a server that does not answer the cancel within seconds
// has the link ended from the client's side (db::CallLadder, started by the run's stop or by
// the clock). Either way nothing of the call's transaction can be
// committed any more: on Quarn the run rolls back and no booking stays there; on the program's
// database the run's claims stay as a lost link leaves them, for the next run to decide.
//
// The link must be the run's own: the events run meanwhile may use any other connection, but
// not this one, which the helper uses.
//
// Where the driver can neither cancel nor end a running call (Oracle through Qt's QOCI, which
// gives no access to OCIBreak), the window stays live and the wait ends when the server's does.

#include <atomic>
#include <exception>
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace db {
class CallLadder;
class Connection;
}

namespace qdl {

enum class CallEnd {
  Returned,   // the call ended by itself (what it did is its own result)
  Stopped,    // "Abbrechen": the call was cancelled
  OutOfTime,  // the bound passed: the call was cancelled or its link ended
};

// The link a bounded call waits on. A call that goes from one link to the other (a due read on
// the program's database, then booked in Quarn) names the link before it goes there, so that the
// bound, the cancel and the end of the link reach the one it waits on.
class BusyLink {
 public:
  explicit BusyLink(db::Connection& link) : link_(&link) {}
  // The bound follows the link.
  void Set(db::Connection& link);
  db::Connection& Get() const { return *link_.load(); }
  // The ladder bounding the call now running, for Set; null: none.
  void Watch(db::CallLadder* ladder) { ladder_.store(ladder); }

 private:
  std::atomic<db::Connection*> link_;
  std::atomic<db::CallLadder*> ladder_ = nullptr;
};

// Runs `call`, whose statements go to `link` only (or to the link `busy` names), as described;
// the run's `stop` is asked while it waits (postingStopRequested, which lets the progress window
// take its events and "Abbrechen"). What `call` raises is raised here.
CallEnd runBoundedOn(db::Connection& link, const std::stop_token& stop,
                     const std::function<void()>& call);
// `bound` in place of the link's own, for a call that must not wait that long.
CallEnd runBoundedOn(BusyLink& busy, const std::stop_token& stop,
                     const std::function<void()>& call,
                     std::optional<std::chrono::milliseconds> bound = std::nullopt);

// A bounded call that did not return by itself, and the link it was made on.
class CallNotEnded : public std::exception {
 public:
  CallNotEnded(CallEnd end, const db::Connection& link) : End(end), Link(&link) {}
  const char* what() const noexcept override;
  CallEnd End;
  const db::Connection* Link;
};

// The two links of a run and its stop: every call made through OnProgram and OnQuarn is bounded
// as described and raises CallNotEnded where it did not return by itself. The steps that clean up
// after a failed or stopped run (forgetting its claims, rolling Quarn back) pass
// `stoppable` false: "Abbrechen" does not end them, their bound does.
struct PostingLinks {
  db::Connection& Program;  // the run's own attachment to the program's database
  db::Connection& Quarn;
  std::stop_token Stop;

  void OnProgram(const std::function<void()>& call, bool stoppable = true) const;
  void OnQuarn(const std::function<void()>& call, bool stoppable = true) const;
  // A clean-up on the program's link that "Abbrechen" does not end and that waits no longer
  // than `bound`.
  void OnProgramWithin(std::chrono::milliseconds bound, const std::function<void()>& call) const;
};

// Whether the run's `stop` was requested, asked by the posting at each look at its stop: where
// the run can stop (its progress window offers "Abbrechen"), the window first takes its events,
// also in a program without Qt's event loop around it, so that a click reaches the token while
// the posting keeps the window's thread.
bool postingStopRequested(const std::stop_token& stop);

}  // namespace qdl
