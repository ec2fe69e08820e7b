#pragma once
// A grouped or sorted statement keeps its caller waiting in the server call until its first row
// is computed, up to a second on a year's data. While an object of this class lives on a
// thread, a Firebird cursor's open and its first fetch made there run on a helper thread
// instead, and the calling thread keeps its events going meanwhile (a progress window repaints
// and takes "Abbrechen"). Once `stopRequested` answers true, the running call is cancelled on
// the server and fails with ErrorKind::Cancelled; a cancel that came too late for it fails the
// connection's next call, and whatever of it is left when the object goes is cleared, so that
// the connection serves as before.
//
// The attachment serves one thread at a time: the calling thread waits for the call, and the
// events it runs meanwhile should not use the same connection (a modal window keeps the user
// from starting such work); a call of that connection made from them waits, without events,
// for the helper's call to end and then runs on the calling thread. Calls that end within a
// moment cost two thread hand-overs and run no events. Other threads, later rows and other
// drivers (the Qt SQL adaptor) are not affected.

#include <functional>
#include <memory>
#include <vector>

namespace db {

class StoppableServerWaits {
 public:
  explicit StoppableServerWaits(std::function<bool()> stopRequested);
  ~StoppableServerWaits();
  StoppableServerWaits(const StoppableServerWaits&) = delete;
  StoppableServerWaits& operator=(const StoppableServerWaits&) = delete;

  // Whether a call was cancelled because the stop was requested.
  bool Cancelled() const;

  // The object living on the calling thread, or null; for the connections' backends.
  static StoppableServerWaits* current();
  // Runs `call` on the helper thread and waits as described; `connection` tells which
  // attachment the call uses, `cancel` stops it (from the waiting thread), `settle` clears a
  // cancel that met no call. What the call raises is raised here.
  void Run(const void* connection, const std::function<void()>& call,
           const std::function<void()>& cancel, std::function<void()> settle);

 private:
  class Helper;
  std::function<bool()> stopRequested_;
  StoppableServerWaits* outer_ = nullptr;
  std::unique_ptr<Helper> helper_;
  const void* running_ = nullptr;  // the connection of the call running on the helper
  bool cancelled_ = false;
  std::vector<std::function<void()>> settles_;
};

}  // namespace db
