#pragma once
// The calls a run of the dues posting makes on Quarn inside its transaction (a booking's
// document, register calls, lines and cost postings) may wait for a lock: a register row a Quarn
// program holds, a row through Qt's Firebird driver, whose transactions wait without end, or a
// server that stopped answering. Each such call runs here on a helper thread while the calling
// thread keeps the progress window's events going (db::StoppableServerWaits). Once "Abbrechen"
// is pressed, or the Quarn lock time-out and a margin for the server's own answer have passed,
// the call is cancelled on the server; a server that does not answer the cancel within seconds
// has the link ended from the client's side. Either way nothing of the transaction can be
// committed any more, so the run rolls back and no booking stays in Quarn.
//
// Where the driver can neither cancel nor end a running call (Oracle through Qt's QOCI, which
// gives no access to OCIBreak), the window stays live and the wait ends when Quarn's does.

#include <functional>
#include <stop_token>

namespace db {
class Connection;
}

namespace qdl {

enum class QuarnCallEnd {
  Returned,   // the call ended by itself (what it did is its own result)
  Stopped,    // "Abbrechen": the call was cancelled
  OutOfTime,  // the bound passed: the call was cancelled or its link ended
};

// Runs `call`, whose statements go to `quarn` only, as described; the run's `stop` is asked
// while it waits (postingStopRequested, which lets the progress window take its events and
// "Abbrechen"). What `call` raises is raised here.
QuarnCallEnd runBoundedOnQuarn(db::Connection& quarn, const std::stop_token& stop,
                               const std::function<void()>& call);

// Whether the run's `stop` was requested, asked by the posting at each look at its stop: where
// the run can stop (its progress window offers "Abbrechen"), the window first takes its events,
// also in a program without Qt's event loop around it, so that a click reaches the token while
// the posting keeps the window's thread.
bool postingStopRequested(const std::stop_token& stop);

// The bound of such a call in seconds: the connection's lock time-out and the margin.
int quarnCallBoundSeconds(const db::Connection& quarn);

}  // namespace qdl
