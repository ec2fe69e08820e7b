#pragma once
// A reading for a report or a list that the operator may stop at any moment: while it attaches,
// while a grouped or sorted statement computes before its first row, and at any later fetch of a
// server that stops answering. Its statements run on an attachment of its own under the
// program's account, in a read-only transaction, so that what the window does meanwhile (a
// look-up, a save, a redraw that reads, a second such reading) goes on over the program's
// connection and never waits for the reading. The attach is made off the window's thread and
// bounded (StoppableAttach); the opens and fetches run on a helper thread while the window's
// events go on (db::StoppableServerWaits). The stop's callback cancels the running call; where a
// server leaves that cancel unread it ends the attachment's statements from a further
// attachment of the same account, at last the attachment itself (ReaderStop), never the
// program's.
//
// Other drivers than the program's Firebird backend read over the program's connection, as
// before, and their statements cannot be stopped before their first row.

#include "platform/sql/SqlConnection.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace db {
class StoppableServerWaits;
}

namespace qdl {

class ReaderStop;

class StoppableReading {
 public:
  // Attaches at once, the window staying live (throws db::SqlError when that fails, with
  // ErrorKind::Cancelled when `stop` came first). `stop` stops the reading's statements.
  StoppableReading(db::Connection& main, std::stop_token stop);
  ~StoppableReading();
  StoppableReading(const StoppableReading&) = delete;
  StoppableReading& operator=(const StoppableReading&) = delete;

  // Where the reading's statements run: only on the thread that made this object, and nowhere
  // after it.
  db::Connection& Connection() { return own_ ? *own_ : main_; }
  // Whether a statement was stopped.
  bool Cancelled() const;

 private:
  // Cancels the running call and starts the escalation (the stop's callback).
  void Stop() noexcept;

  db::Connection& main_;
  std::unique_ptr<db::Connection> own_;
  std::unique_ptr<ReaderStop> stop_;
  std::unique_ptr<db::StoppableServerWaits> waits_;
  std::atomic<bool> stopped_ = false;
  std::optional<std::stop_callback<std::function<void()>>> onStop_;
};

}  // namespace qdl
