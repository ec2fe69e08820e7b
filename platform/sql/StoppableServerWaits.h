#pragma once
// A grouped or sorted statement keeps its caller waiting in the server call until its first row
// is computed, up to a second on a year's data, and a server that stops answering keeps it
// waiting at any fetch. While an object of this class lives on a thread, a cursor's open and
// every fetch on the object's connection made there run on a helper thread instead, and the
// calling thread waits for it through its waiter (setCallWaiter: a progress window repaints and
// takes "Abbrechen"), or without events where it has none. Once `stop` is requested, the running
// call is cancelled on the server and fails with ErrorKind::Cancelled; a cancel that came too late
// for it fails the connection's next call, and whatever of it is left when the object goes is
// cleared, so that the connection serves as before.
//
// The connection must be the reading's own (an attachment of its own): the events run
// meanwhile may do anything on every other connection, the program's included, but nothing on
// this one, whose attachment the helper uses (an open or fetch made from them fails as a misuse;
// any other call would wait for the helper's call or race it).
// Calls that end within a moment cost two thread hand-overs and run no events (the helper
// thread is kept for the thread's next such object); rows are fetched
// some at a time ahead of their reader, so that a row costs no hand-over of its own, and a
// failure after some of them comes after them. Other connections, other threads and other
// drivers (the Qt SQL adaptor) are not affected.

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace db {

class Connection;

class StoppableServerWaits {
 public:
  // `meanwhile`, where given, runs at each look at the stop while a call waits (a progress
  // window's refresh, which may request the stop), also on a thread without Qt's events.
  StoppableServerWaits(Connection& connection, std::stop_token stop,
                       std::function<void()> meanwhile = {});
  ~StoppableServerWaits();
  StoppableServerWaits(const StoppableServerWaits&) = delete;
  StoppableServerWaits& operator=(const StoppableServerWaits&) = delete;

  // Whether a call was cancelled because the stop was requested.
  bool Cancelled() const;

  // The object living on the calling thread, or null; for the connections' backends.
  static StoppableServerWaits* current();
  // Whether the backend's `session` is the connection's.
  bool Serves(const void* session) const { return session != nullptr && session == session_; }
  // Runs `call` on the helper thread and waits as described; `cancel` stops it (from the
  // waiting thread), `settle` clears a cancel that met no call. What the call raises is raised
  // here.
  void Run(const std::function<void()>& call, const std::function<void()>& cancel,
           std::function<void()> settle);

  // Whether the calling thread waits for its calls with its events (setCallWaiter): the thread
  // of the program's windows.
  static bool InWindow();
  // For the connections' backends, on such a thread: runs `call`, a call on the server
  // `server`, on a helper thread. A call that ends within a moment runs no events; after that
  // the installed waiter waits for it (the operator's stop calls `stop`, on this thread). What
  // the call raises is raised here. Nothing of the connection may be used from the events
  // meanwhile: the backend refuses it.
  static void RunInWindow(const std::function<void()>& call, const std::function<void()>& stop,
                          const QString& server);

  class Helper;

 private:
  Helper& helper();

  std::stop_token stop_;
  std::function<void()> meanwhile_;
  StoppableServerWaits* outer_ = nullptr;
  std::unique_ptr<Helper> helper_;
  Helper* home_ = nullptr;         // the helper of a CallHome serving the connection, else null
  const void* session_ = nullptr;  // the connection's backend state; null: nothing served
  bool running_ = false;           // a call runs on the helper
  bool cancelled_ = false;
  std::vector<std::function<void()>> settles_;
};

// A call handed to a helper thread, as the thread that waits for it sees it.
class WaitingCall {
 public:
  virtual ~WaitingCall() = default;
  // Whether the call has ended.
  virtual bool Done() const = 0;
  // The operator's stop reached the call: a call of the program's windows steps its bound down
  // (the cancel, unanswered the end of its link), an attach is left (runLeavable). Once; a call
  // that its own stop token ends (a reading, a posting) does nothing here, so that its link is
  // cancelled once.
  virtual void Stop() = 0;
  // What the caller runs at each look (a progress window's refresh) and the look at the call's
  // own stop token.
  virtual void Look() = 0;
  // The server a call of the program's windows waits on, for the window that says so; empty
  // for a call whose work shows its own progress.
  virtual QString Server() const = 0;
};

// Waits until `call` is done with the thread's events going on, calling Look every few
// milliseconds; must raise nothing. The thread of the program's windows installs one
// (setCallWaiter); a thread without one waits without events, still looking.
using CallWaiter = std::function<void(WaitingCall& call)>;

// Installs the waiter for the calling thread, from then on the one whose calls on a server run
// as RunInWindow describes; an empty waiter ends that (the calls run on the thread again).
void setCallWaiter(CallWaiter waiter);

// A helper thread of its own for the connections of one task, for drivers that allow a
// connection's use only from the thread that made it (Qt SQL's plugins): the task makes its
// connections there (runLeavable with the home), every StoppableServerWaits on one of them
// runs its calls there, and the task closes them there (Run). The connections served may be used
// from no other thread meanwhile.
class CallHome {
 public:
  CallHome();
  // Waits for the work handed over: a task that stopped waiting for it leaves the object to end
  // where its going may wait.
  ~CallHome();
  CallHome(const CallHome&) = delete;
  CallHome& operator=(const CallHome&) = delete;

  void Serve(const Connection& connection);
  // Starts `work`, which must not throw, and returns; nothing else runs there before Settle.
  // Refused at once (ErrorKind::Busy) while the home still runs work.
  void Post(std::function<void()> work);
  // Waits for the end of the posted work, as Run does.
  void Settle();
  // Runs `work` there and waits for it: a moment without events, then through the thread's
  // waiter (setCallWaiter), or without events on a thread without one; what it raised is raised
  // here. Refused at once (ErrorKind::Busy) while the home still runs work, as from the events
  // of such a wait.
  void Run(const std::function<void()>& work);

  // The helper of the home serving `connection`, or null.
  static StoppableServerWaits::Helper* helperFor(const Connection& connection);

 private:
  std::unique_ptr<StoppableServerWaits::Helper> helper_;
  std::function<void()> posted_;
  std::vector<const Connection*> served_;
};

// A call that its caller may stop waiting for, which then ends by itself: an attach, which no
// cancel reaches (the client library waits for the connect's time-out). It runs on a thread of
// its own, or posted to a CallHome, and owns everything it uses.
class LeavableCall;

// The call's side, at its end: where the caller still waits, runs `give` (which hands the
// outcome over) and returns true; where it left, returns false, and the call drops what it made.
bool handOver(LeavableCall& call, const std::function<void()>& give);

// Runs `call` (which must not throw) as described, and waits for it as for a call of the
// windows' thread: a moment without events, then through the thread's waiter, whose "Abbrechen"
// leaves the call (the server's waiting window shows for a non-empty `server`); on a thread
// without a waiter, without events. The caller leaves it too once `stop` is requested. True once
// the call handed its outcome over, false where the caller left it.
bool runLeavable(std::function<void(LeavableCall&)> call, const std::stop_token& stop,
                 const QString& server, CallHome* home = nullptr);

}  // namespace db
