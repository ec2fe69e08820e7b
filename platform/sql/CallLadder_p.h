#pragma once
// What the backends add to the bound of a call (CallLadder.h): a link's flight, the words of a
// bounded call's failure and the bound of a close.

#include "platform/sql/CallLadder.h"

#include <functional>

namespace db {

// A link's call on the server, for its bound: made before the call and kept until its failure,
// if any, is raised. One that the ladder cancelled but that returned drops the cancel left over
// (`Link::settleCancel`), so that the link's next call runs. `Link::flightLadder` gives the
// ladder, null where the link's calls are not bounded.
template <typename Link>
class LinkFlight {
 public:
  explicit LinkFlight(Link& link) noexcept : link_(link), flight_(link.flightLadder()) {}
  ~LinkFlight() {
    if (flight_.End()) link_.settleCancel();
  }
  LinkFlight(const LinkFlight&) = delete;
  LinkFlight& operator=(const LinkFlight&) = delete;

 private:
  Link& link_;
  CallLadder::Flight flight_;
};

// Ends a link's close from the client's side unless the close is over within its bound: a
// server that stopped answering keeps no close, and not the program's end, waiting.
class CloseBound {
 public:
  explicit CloseBound(std::function<void()> abort);
  ~CloseBound();
  CloseBound(const CloseBound&) = delete;
  CloseBound& operator=(const CloseBound&) = delete;

 private:
  CallLadder ladder_;
  CallLadder::Flight flight_{&ladder_};
};

// What a call on a link bounded by `ladder` raises, given the failure the call came back with.
// Where the ladder fired during the flight, no further step runs (CameBack), and: the stop (the
// ladder's or the operator's, StopFlight) fired it, the call was stopped (stoppedCall), also
// where its link was ended, which the caller then closes (`linkEnded`); the bound fired it and the
// link was ended, the call failed as a lost connection ("did not answer", in German); the server
// answered the cancel of a call past its bound, the statement was stopped and the link goes on
// (ErrorKind::Cancelled, in German); a failure of the call's own stands as it is.
SqlError failureOfBoundedCall(CallLadder& ladder, SqlError failure, bool& linkEnded);

// What an attach raises that took `took` and failed with `failure`, its connect bounded by
// `boundSeconds` (none: zero): where the bound passed, the server took the link and stayed
// silent, a lost connection told as the call's bound tells it, with the server's words below;
// else the failure as it is.
SqlError failureOfBoundedConnect(int boundSeconds, std::chrono::steady_clock::duration took,
                                 SqlError failure);

}  // namespace db
