#pragma once
// The bounds of the calls on the program's connection (db::CallLadder through
// Connection::boundEachCall). Every call there is bounded generously, so that a busy server is
// not cut but a silent one keeps no window frozen; past its bound a call is stopped, and where
// the server does not answer that either, it fails as a lost connection, which the program
// handles as such. A call made on the window's thread where
// nothing else can stop it, and that must not wait long (a record saved while the program ends),
// narrows the bound to a write's for the scope of an object of this class. Only time spent on
// the server counts: a message the operator reads meanwhile cuts nothing.

#include <chrono>

namespace db {
class Connection;
}

namespace qdl {

class CallBound {
 public:
  CallBound(db::Connection& connection, std::chrono::seconds bound);
  ~CallBound();
  CallBound(const CallBound&) = delete;
  CallBound& operator=(const CallBound&) = delete;

 private:
  db::Connection& connection_;
  std::chrono::milliseconds before_;
};

// The bound of a write: the connection's lock time-out and a margin, so that where the server
// bounds a lock wait itself its own answer comes first.
std::chrono::seconds writeBound(const db::Connection& connection);

// Bounds every call on a connection the windows share (the program's, Quarn's): a minute beyond
// a write's bound.
void boundProgramCalls(db::Connection& connection);

}  // namespace qdl
