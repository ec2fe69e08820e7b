#pragma once
// A call made on the window's thread, where nothing else can stop it, that must not wait without
// end for a server that stopped answering (a record saved while the program ends). While the
// object lives, once the bound has passed the connection's running call is cancelled on the
// server; where the server answers that neither, five seconds later the link is ended from the
// client's side (the call then fails as a lost connection, and the server rolls back what the
// link had not committed). A cancel that met no call is dropped when the object goes.

#include "base/ActionAfter.h"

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

  // Whether the bound passed: the running call was cancelled, or its link ended.
  bool Passed() const;

 private:
  db::Connection& connection_;
  ActionAfter cancel_;
  ActionAfter abort_;
};

// The bound of a write: the connection's lock time-out and a margin, so that where the server
// bounds a lock wait itself its own answer comes first.
std::chrono::seconds writeBound(const db::Connection& connection);

}  // namespace qdl
