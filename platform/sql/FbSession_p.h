#pragma once
// The state one Firebird connection shares with its statements: the attachment, the
// explicit transaction, the long-lived read transaction for cursors, and the statements
// whose handles must go when the attachment goes.

#include "platform/sql/CallLadder_p.h"
#include "platform/sql/FbClient_p.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/StoppableServerWaits.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace db::fb {

class FbStatement;

class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // On the thread of the program's windows and for a database on a server, the attach is waited
  // for as serverCall's calls are, and "Abbrechen" stops it.
  void open(const ConnectionParams& params);
  void close() noexcept;
  // The same, where asked for (Connection::close): on the thread of the program's windows its
  // wait on a server runs as serverCall's, and its "Abbrechen" ends the link at once. Refused
  // from the events of a wait of this session's, as serverCall is.
  void closeWaiting();

  // Runs `call`, a call of this session on the server. On the thread of the program's windows
  // (StoppableServerWaits::InWindow) and for a database on a server it runs on a helper while
  // that thread keeps its events and shows the wait, whose "Abbrechen" stops the call through
  // the bound (the cancel, at last the end of the link). A call made from the events of a wait
  // of this session's (or of a stoppable read on it) is refused at once as a misuse: it would
  // wait for the call the thread itself waits for.
  template <class Call>
  void serverCall(Call&& call, const QString& statement = {}) {
    refuseIfWaiting(statement);
    if (!waitsInWindow()) {
      call();
      return;
    }
    // A reference: the call that answers at once makes no copy of it.
    waitInWindow(std::ref(call));
  }
  // Whether serverCall runs calls on a helper (rows are then fetched some at a time ahead).
  bool waitsInWindow() const {
    return attachment_ && onServer_ && StoppableServerWaits::InWindow();
  }
  // While it lives, the calling thread waits for a call of this session on another thread.
  class Waiting {
   public:
    explicit Waiting(Session& session);
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

   private:
    Session& session_;
    std::thread::id outer_;
  };
  // Raises the refusal where the calling thread waits for a call of this session.
  void refuseIfWaiting(const QString& statement) const;
  // Cancels the call running on the attachment (from any thread); nothing without one. The
  // cancel stays pending until a call fails with it: work that runs mostly between calls (rows
  // read one by one, each formatted before the next) is stopped at its next call. A cancel that
  // is pending is not sent again.
  void cancel() noexcept;
  // Ends the attachment from the client's side (from any thread), needing no rights on the
  // server: the running call fails as a lost connection and the session closes. For a statement
  // that a cancel and the monitoring tables did not end.
  void abort() noexcept;
  // Raises the pending cancel (ErrorKind::Cancelled) and clears it.
  void failIfCancelled(const QString& statement);
  // Drops a pending cancel that met no call, so that the next call runs (the engine keeps none:
  // a statement started after it runs to its end).
  void settleCancel() noexcept;
  bool isOpen() const { return attachment_ != nullptr; }
  // Throws SqlError (Misuse) when the connection is not open.
  Firebird::IAttachment* attachment(const QString& statement = {}) const;
  const ConnectionParams& params() const { return params_; }

  void startTransaction(const TransactionOptions& options);
  bool inTransaction() const { return transaction_ != nullptr; }
  void commit();
  void rollback();
  Firebird::ITransaction* currentTransaction() const { return transaction_; }
  // Read-only, read committed: cursors opened outside an explicit transaction read here.
  Firebird::ITransaction* readTransaction();

  // Runs `work` in the explicit transaction, or in a short one of its own that is committed
  // after it (rolled back on failure). Firebird failures become SqlError with `statement`.
  void run(const QString& statement, const std::function<void(Firebird::ITransaction*)>& work);

  // The SqlError for a Firebird failure. A lost connection closes the session first, so that
  // a later open() attaches anew.
  SqlError failure(const Firebird::FbException& error, const QString& statement);

  // Connection::boundEachCall; `database` tells a server from an embedded file.
  void boundEachCall(std::chrono::milliseconds bound, const QString& database);
  std::chrono::milliseconds eachCallBound() const;
  // A call on the server, for its bound (LinkFlight).
  using Flight = LinkFlight<Session>;
  CallLadder* flightLadder() const noexcept { return ladder_.get(); }

  void add(FbStatement* statement);
  void remove(FbStatement* statement);

  // The connection's pool of reusable statements. A change of the database structure empties
  // it before it runs: Firebird refuses to drop a table that a prepared statement still uses,
  // and a statement prepared before a column was added would not read it.
  void setStatementPool(std::weak_ptr<StatementPool> pool) { pool_ = std::move(pool); }
  void structureChanging() noexcept;

 private:
  void waitInWindow(const std::function<void()>& call);
  // The attach itself, on the calling thread.
  static Firebird::IAttachment* attach(const ConnectionParams& params);
  // The same on a thread of its own, waited for as serverCall waits; "Abbrechen" leaves it
  // (stoppedCall).
  Firebird::IAttachment* attachLeavable(const ConnectionParams& params);
  Firebird::ITransaction* start(const TransactionOptions& options);
  // run's call, on the thread that makes it.
  void runHere(const QString& statement, const std::function<void(Firebird::ITransaction*)>& work);
  // Closes after a lost connection without waiting for the server.
  void abandon() noexcept;
  void detach() noexcept;
  void closeCursorsIn(Firebird::ITransaction* transaction) noexcept;

  ConnectionParams params_;
  Firebird::IAttachment* attachment_ = nullptr;
  // Held while attachment_ changes and while a cancel from another thread uses it.
  std::mutex attachmentMutex_;
  std::atomic<bool> cancelPending_ = false;
  // The thread that waits for a call of this session on a helper (Waiting), else none.
  std::atomic<std::thread::id> waiter_;
  bool onServer_ = false;  // the database is on a server, not embedded
  Firebird::ITransaction* transaction_ = nullptr;
  Firebird::ITransaction* readTransaction_ = nullptr;
  std::vector<FbStatement*> statements_;
  std::weak_ptr<StatementPool> pool_;
  // The bound of each call; last, so that no step of it runs once the rest goes.
  std::unique_ptr<CallLadder> ladder_;
};

// Ends a transaction whose outcome no longer matters (roll back, or just drop the handle).
void dropTransaction(Firebird::ITransaction* transaction) noexcept;

}  // namespace db::fb
