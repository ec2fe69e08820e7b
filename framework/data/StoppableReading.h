#pragma once
// A reading for a report, a list or a data source that the operator may stop at any moment:
// while it attaches, while a grouped or sorted statement computes before its first row, and at
// any later fetch of a server that stops answering. It is the one stoppable query: its
// statements run on an attachment of their own, in a read-only transaction, and the run's stop
// token ends them through one stop callback, the escalation: the attachment's cancel first;
// where a server leaves that cancel unread, the attachment's statements are ended from a further
// attachment of the program's account through the monitoring tables (MON$STATEMENTS, which only
// an administrator may do), and where that is refused, finds nothing or does not end the work
// either, the attachment itself from its client side (fb_cancel_abort, which needs no rights),
// never the program's.
//
// Made on the window's thread over the program's connection, it attaches off that thread and
// bounded (StoppableAttach) under the program's account, and its opens and fetches run on a
// helper thread while the window's events go on (db::StoppableServerWaits), so that what the
// window does meanwhile (a look-up, a save, a redraw that reads, a second such reading) goes on
// over the program's connection and never waits for the reading. Work that runs apart from the
// window (qdl::runCancellable) stops its reading over an attachment it made and keeps itself.
//
// Other drivers than the program's Firebird backend read over the program's connection, as
// before, and their statements cannot be stopped before their first row.

#include "platform/sql/CallLadder.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace db {
class StoppableServerWaits;
}

namespace qdl {

class StoppableReading {
 public:
  // Attaches at once, the window staying live (throws db::SqlError when that fails, with
  // ErrorKind::Cancelled when `stop` came first). `stop` stops the reading's statements.
  StoppableReading(db::Connection& main, std::stop_token stop);
  // Over `reader`, an attachment made and kept by the caller, which must outlive this object:
  // `stop` ends its statements as above, `main` being the account that ends them on the server
  // and `attachment` the reader's number there (AttachmentOf; null: nothing can be ended on the
  // server, as on other server types than Firebird). Made on the thread of the program's
  // windows, its opens and fetches run as the first constructor's do; elsewhere (work apart from
  // the window's thread) its calls wait where they are made.
  StoppableReading(const db::ConnectionParams& main, db::Connection& reader,
                   const QVariant& attachment, std::stop_token stop);
  // The attachment the first constructor makes, for a window that keeps it for its readings
  // through the second (an attach costs a short reading a good part of its time): attached as
  // described there, in a read-only transaction, `attachment` set to its number. Null for other
  // drivers than the program's Firebird backend, whose readings go over `main`.
  static std::unique_ptr<db::Connection> Attach(db::Connection& main, std::stop_token stop,
                                                QVariant& attachment);
  // Gives up the stop and returns at once: a further attachment still connecting to a slow
  // server is left to end by itself (the program's end waits for it a moment).
  ~StoppableReading();
  StoppableReading(const StoppableReading&) = delete;
  StoppableReading& operator=(const StoppableReading&) = delete;

  // Where the reading's statements run: only on the thread that made this object, and nowhere
  // after it.
  db::Connection& Connection() { return reader_ ? *reader_ : main_; }
  // Whether a statement was stopped.
  bool Cancelled() const;

  // The reader's attachment on the server (null where the server keeps no such list).
  static QVariant AttachmentOf(db::Connection& reader);

  // The escalation past the reader's own cancel, on its own (db::CallLadder's steps past its
  // cancel): started, it waits a moment for the work to end, then ends the reader's statements
  // on the server, at last the attachment. The stop callback runs the cancel and starts it;
  // tests start it alone, as a cancel the server left unread.
  class Escalation {
   public:
    Escalation(const db::ConnectionParams& main, db::Connection& reader,
               const QVariant& attachment);
    ~Escalation();
    Escalation(const Escalation&) = delete;
    Escalation& operator=(const Escalation&) = delete;
    // The operator cancelled: unless the work ends first, it is ended on the server. Once only.
    void start();
    // The work has ended; a stop that still waits gives up and no longer touches the reader.
    void ended();

   private:
    QVariant attachment_;
    // start comes from the stop's thread, ended from the reading's.
    std::mutex mutex_;
    bool ended_ = false;
    std::stop_source start_;
    db::CallLadder ladder_;  // no step runs once it has gone
    std::optional<db::CallLadder::Flight> flight_;
  };

  // The steps past the reader's own cancel, as a test sees them: the monitoring tables ended
  // statements, or the attachment was ended from the client's side.
  enum class Step { StatementsEnded, AttachmentEnded };
  // Told each step taken, from the stop's threads; empty: nothing is told.
  static void SetStepObserver(std::function<void(Step)> observer);

 private:
  // Registers the stop callback: the cancel, then the escalation.
  void Watch(const db::ConnectionParams& main, const QVariant& attachment, std::stop_token stop);
  // Cancels the running call and starts the escalation (the stop's callback).
  void Stop() noexcept;

  db::Connection& main_;
  std::unique_ptr<db::Connection> own_;
  db::Connection* reader_ = nullptr;  // own_, or the caller's attachment
  std::unique_ptr<Escalation> escalation_;
  std::unique_ptr<db::StoppableServerWaits> waits_;
  std::atomic<bool> stopped_ = false;
  std::optional<std::stop_callback<std::function<void()>>> onStop_;
};

}  // namespace qdl
