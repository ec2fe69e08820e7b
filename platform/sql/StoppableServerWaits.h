#pragma once
// A grouped or sorted statement keeps its caller waiting in the server call until its first row
// is computed, up to a second on a year's data, and a server that stops answering keeps it
// waiting at any fetch. While an object of this class lives on a thread, a cursor's open and
// every fetch on the object's connection made there run on a helper thread instead, and the
// calling thread keeps its events going meanwhile (a progress window repaints and takes
// "Abbrechen"). Once `stop` is requested, the running call is cancelled on the server and fails
// with ErrorKind::Cancelled; a cancel that came too late for it fails the connection's next
// call, and whatever of it is left when the object goes is cleared, so that the connection
// serves as before.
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

// A helper thread of its own for the connections of one task, for drivers that allow a
// connection's use only from the thread that made it (Qt SQL's plugins): the task makes its
// connections there (Post, with a wait of its own), every StoppableServerWaits on one of them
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
  void Post(std::function<void()> work);
  // Waits for the end of the posted work.
  void Settle();
  // Runs `work` there and waits for it without events; what it raised is raised here.
  void Run(const std::function<void()>& work);

  // The helper of the home serving `connection`, or null.
  static StoppableServerWaits::Helper* helperFor(const Connection& connection);

 private:
  std::unique_ptr<StoppableServerWaits::Helper> helper_;
  std::function<void()> posted_;
  std::vector<const Connection*> served_;
};

}  // namespace db
