#include "platform/sql/FbClient_p.h"
#include "platform/sql/FbHandles_p.h"
#include "platform/sql/FbSession_p.h"
#include "platform/sql/FbStatement_p.h"
#include "platform/sql/FbStatus_p.h"
#include "platform/sql/FbTransactionParams_p.h"
#include "platform/sql/MisuseTexts_p.h"
#include "platform/sql/SentStops.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <ibase.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace db::fb {

namespace {

// The server's name for the wait window: "host" of "host:path" and "host/port:path".
QString serverHost(const QString& database) {
  QString host = database.left(database.indexOf(u':'));
  const qsizetype port = host.indexOf(u'/');
  return port > 0 ? host.left(port) : host;
}

}  // namespace

void dropTransaction(Firebird::ITransaction* transaction) noexcept {
  if (!transaction) return;
  QuietStatus status;
  transaction->rollback(&status);  // releases the interface when it succeeds
  if (status.failed()) transaction->release();
}

Session::~Session() { close(); }

void Session::open(const ConnectionParams& params) {
  if (attachment_) return;
  refuseIfWaiting({});
  params_ = params;
  onServer_ = isServerDatabase(params.database);
  Firebird::IAttachment* attachment =
      onServer_ && StoppableServerWaits::InWindow() ? attachLeavable(params) : attach(params);
  const std::lock_guard lock(attachmentMutex_);
  attachment_ = attachment;
  cancelPending_ = false;
}

Firebird::IAttachment* Session::attach(const ConnectionParams& params) {
  const auto started = std::chrono::steady_clock::now();
  try {
    Status status;
    Owned<Firebird::IXpbBuilder> dpb(
        util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&status, isc_dpb_user_name, params.user.toUtf8().constData());
    if (!params.password.isEmpty())
      dpb->insertString(&status, isc_dpb_password, params.password.toUtf8().constData());
    // Text is read and written as UTF-8 throughout, whatever the parameters name.
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    if (!params.role.isEmpty())
      dpb->insertString(&status, isc_dpb_sql_role_name, params.role.toUtf8().constData());
    if (params.connectTimeoutSeconds > 0)
      dpb->insertInt(&status, isc_dpb_connect_timeout, params.connectTimeoutSeconds);
    if (params.noDatabaseTriggers) dpb->insertInt(&status, isc_dpb_no_db_triggers, 1);
    const QByteArray database = params.database.toUtf8();
    return provider()->attachDatabase(&status, database.constData(), dpb->getBufferLength(&status),
                                      dpb->getBuffer(&status));
  } catch (const Firebird::FbException& error) {
    throw failureOfBoundedConnect(params.connectTimeoutSeconds,
                                  std::chrono::steady_clock::now() - started, toSqlError(error));
  }
}

Firebird::IAttachment* Session::attachLeavable(const ConnectionParams& params) {
  // No cancel reaches a connect: a server that does not answer it keeps the attach until the
  // connect's time-out. So the attach runs on a thread of its own, and "Abbrechen" in the
  // waiting window leaves it to end there; an attachment it still makes is let go there.
  struct Outcome {
    Firebird::IAttachment* attachment = nullptr;
    std::exception_ptr failure;
  };
  auto outcome = std::make_shared<Outcome>();
  const Waiting waiting(*this);
  const bool came = runLeavable(
      [params, outcome](LeavableCall& call) {
        Outcome made;
        try {
          made.attachment = attach(params);
        } catch (...) {
          made.failure = std::current_exception();
        }
        if (handOver(call, [&] { *outcome = made; }) || !made.attachment) return;
        QuietStatus status;
        made.attachment->detach(&status);  // releases the interface when it succeeds
        if (status.failed()) made.attachment->release();
      },
      {}, serverHost(params.database));
  if (!came) throw stoppedCall();
  if (outcome->failure) std::rethrow_exception(outcome->failure);
  return outcome->attachment;
}

void Session::close() noexcept {
  // A close waits for the server's answers, and one that no longer answers would keep it (and
  // the program's end) waiting as long as the network lets it: the attachment is then ended from
  // the client's side, and the server rolls back what was left.
  // The bound holds a reference of its own, so that a detach that releases the attachment
  // meanwhile (and may wait itself) leaves it valid for the abort.
  Ref<Firebird::IAttachment> held;
  std::optional<CloseBound> bound;
  if (attachment_ && isServerDatabase(params_.database)) {
    attachment_->addRef();
    held.reset(attachment_);
    bound.emplace([attachment = held.get()] {
      tellSentStop(reinterpret_cast<std::uintptr_t>(attachment), SentStop::LinkEnd);
      QuietStatus status;
      attachment->cancelOperation(&status, fb_cancel_abort);
    });
  }
  // The kept statements free their handles on the server too.
  if (const std::shared_ptr<StatementPool> pool = pool_.lock()) pool->clear();
  for (FbStatement* statement : statements_) statement->releaseHandles();
  dropTransaction(transaction_);
  transaction_ = nullptr;
  dropTransaction(readTransaction_);
  readTransaction_ = nullptr;
  detach();
}

void Session::closeWaiting() {
  // From the events of a wait of this session: the helper still uses the attachment.
  refuseIfWaiting({});
  if (!waitsInWindow()) {
    close();
    return;
  }
  try {
    const Waiting waiting(*this);
    // Nothing of a close is worth waiting for: "Abbrechen" ends the link at once.
    StoppableServerWaits::RunInWindow([this] { close(); }, [this] { abort(); },
                                      serverHost(params_.database));
  } catch (...) {
    close();  // no helper to be had
  }
}

Session::Waiting::Waiting(Session& session)
    : session_(session), outer_(session.waiter_.exchange(std::this_thread::get_id())) {}

Session::Waiting::~Waiting() { session_.waiter_.store(outer_); }

void Session::refuseIfWaiting(const QString& statement) const {
  if (waiter_.load() == std::this_thread::get_id())
    throw SqlError(stillWaitingText(), ErrorKind::Busy, {}, 0, statement);
}

void Session::waitInWindow(const std::function<void()>& call) {
  const Waiting waiting(*this);
  StoppableServerWaits::RunInWindow(
      call,
      [this] {
        // The bound's ladder cancels the call and, unanswered, ends the link.
        if (ladder_) {
          ladder_->StopFlight();
        } else {
          cancel();
        }
      },
      serverHost(params_.database));
}

void Session::detach() noexcept {
  Firebird::IAttachment* attachment = nullptr;
  {
    // A cancel running on another thread ends before the handle goes.
    const std::lock_guard lock(attachmentMutex_);
    attachment = std::exchange(attachment_, nullptr);
  }
  if (!attachment) return;
  QuietStatus status;
  attachment->detach(&status);  // releases the interface when it succeeds
  if (status.failed()) attachment->release();
}

void Session::cancel() noexcept {
  const std::lock_guard lock(attachmentMutex_);
  if (!attachment_) return;
  // One stop may reach the call more than one way (a reading's own stop and the window its call
  // waits in): a cancel still on its way is not sent again.
  if (cancelPending_.exchange(true)) return;
  tellSentStop(reinterpret_cast<std::uintptr_t>(attachment_), SentStop::Cancel);
  QuietStatus status;
  // Asynchronous: the running call fails with isc_cancelled at its next check.
  attachment_->cancelOperation(&status, fb_cancel_raise);
}

void Session::abort() noexcept {
  const std::lock_guard lock(attachmentMutex_);
  if (!attachment_) return;
  tellSentStop(reinterpret_cast<std::uintptr_t>(attachment_), SentStop::LinkEnd);
  QuietStatus status;
  attachment_->cancelOperation(&status, fb_cancel_abort);
}

void Session::failIfCancelled(const QString& statement) {
  if (cancelPending_.exchange(false)) throw stoppedCall({isc_cancelled}, 0, statement);
}

void Session::settleCancel() noexcept {
  cancelPending_ = false;
  const std::lock_guard lock(attachmentMutex_);
  if (!attachment_) return;
  // A cancel that reached the server as its call was ending stays pending there and would fail
  // the next call; enabling cancels again drops it.
  QuietStatus status;
  attachment_->cancelOperation(&status, fb_cancel_disable);
  attachment_->cancelOperation(&status, fb_cancel_enable);
}

Firebird::IAttachment* Session::attachment(const QString& statement) const {
  if (!attachment_) throw SqlError(notOpenText(), ErrorKind::Misuse, {}, 0, statement);
  return attachment_;
}

Firebird::ITransaction* Session::start(const TransactionOptions& options) {
  Status status;
  const std::string parameters = transactionParameters(options, params_.lockTimeoutSeconds);
  return attachment()->startTransaction(&status, static_cast<unsigned>(parameters.size()),
                                        reinterpret_cast<const unsigned char*>(parameters.data()));
}

void Session::startTransaction(const TransactionOptions& options) {
  attachment();
  if (transaction_) throw SqlError(transactionRunningText(), ErrorKind::Misuse);
  serverCall([&] {
    const Flight flight(*this);
    try {
      transaction_ = start(options);
    } catch (const Firebird::FbException& error) {
      throw failure(error, {});
    }
  });
}

void Session::commit() {
  if (!transaction_) throw SqlError(noTransactionText(), ErrorKind::Misuse);
  refuseIfWaiting({});
  serverCall([&] {
    closeCursorsIn(transaction_);
    const Flight flight(*this);
    try {
      Status status;
      transaction_->commit(&status);
      transaction_ = nullptr;
    } catch (const Firebird::FbException& error) {
      // The transaction stays running (unless the connection is gone): the caller rolls back.
      throw failure(error, {});
    }
  });
}

void Session::rollback() {
  if (!transaction_) throw SqlError(noTransactionText(), ErrorKind::Misuse);
  refuseIfWaiting({});
  Firebird::ITransaction* transaction = transaction_;
  serverCall([&] {
    closeCursorsIn(transaction);
    transaction_ = nullptr;
    const Flight flight(*this);
    try {
      Status status;
      transaction->rollback(&status);
    } catch (const Firebird::FbException& error) {
      transaction->release();
      throw failure(error, {});
    }
  });
}

Firebird::ITransaction* Session::readTransaction() {
  if (!readTransaction_) {
    TransactionOptions options;
    options.readOnly = true;
    options.wait = false;
    readTransaction_ = start(options);
  }
  return readTransaction_;
}

void Session::run(const QString& statement,
                  const std::function<void(Firebird::ITransaction*)>& work) {
  attachment(statement);
  refuseIfWaiting(statement);
  failIfCancelled(statement);
  serverCall([&] { runHere(statement, work); }, statement);
}

void Session::runHere(const QString& statement,
                      const std::function<void(Firebird::ITransaction*)>& work) {
  const Flight flight(*this);
  Firebird::ITransaction* own = nullptr;
  try {
    if (transaction_) {
      work(transaction_);
      return;
    }
    own = start(TransactionOptions{});
    work(own);
    Status status;
    own->commit(&status);  // releases the interface
    own = nullptr;
  } catch (const Firebird::FbException& error) {
    // The failure first: on a lost connection (or a link its stop ended) it detaches, which
    // ends our own transaction as well (see abandon()), and nothing is sent to roll it back.
    const SqlError result = failure(error, statement);
    if (attachment_) {
      dropTransaction(own);
    } else if (own) {
      own->release();
    }
    throw result;
  } catch (const SqlError& error) {
    dropTransaction(own);
    if (error.statement().isEmpty()) throw error.withStatement(statement);
    throw;
  } catch (...) {
    dropTransaction(own);
    throw;
  }
}

SqlError Session::failure(const Firebird::FbException& error, const QString& statement) {
  SqlError result = toSqlError(error, statement);
  if (result.isCancelled()) cancelPending_ = false;  // the engine raised it
  // A call past its bound whose cancel the server answered was stopped, and the link goes on;
  // one whose link the ladder ended is lost, or stopped where the stop ended it.
  bool linkEnded = false;
  if (ladder_) result = failureOfBoundedCall(*ladder_, std::move(result), linkEnded);
  // Our statements close a cursor before they open it again, but the client library sends the
  // close to a server without waiting for its answer: a close the server refused shows only
  // here, as "Attempt to reopen an open cursor". Mostly the attachment is gone; a ping tells.
  if (!result.isLostConnection() && result.hasCode(isc_dsql_cursor_open_err) && attachment_) {
    QuietStatus status;
    attachment_->ping(&status);
    if (status.failed()) {
      SqlError pingFailure = toSqlError(&status, statement);
      if (pingFailure.isLostConnection()) result = std::move(pingFailure);
    }
  }
  if (result.isLostConnection() || linkEnded) abandon();
  return result;
}

void Session::abandon() noexcept {
  // A Firebird 3 server that has shut an attachment down may stop reading its socket without
  // closing it, and a rollback sent there waits for ever. So the transactions are not rolled
  // back: the detach goes before them. After a shutdown error the client library detaches
  // without asking the server (after a network error it cannot ask) and ends the transactions
  // on its side; only our references to them remain. Statements go before the detach, as the
  // client library may not be called on them after it; their release is only queued.
  for (FbStatement* statement : statements_) statement->releaseHandles();
  detach();
  for (Firebird::ITransaction** transaction : {&transaction_, &readTransaction_}) {
    if (*transaction) (*transaction)->release();
    *transaction = nullptr;
  }
}

void Session::boundEachCall(std::chrono::milliseconds bound, const QString& database) {
  if (ladder_) {
    ladder_->SetBound(bound);
  } else if (bound.count() > 0) {
    // An embedded engine runs in the calling thread and cannot fall silent: there the bound is
    // the cancel alone, and the attachment stays. A server that leaves the cancel unanswered
    // has the link ended from the client's side.
    std::function<void()> end;
    if (isServerDatabase(database)) end = [this] { abort(); };
    ladder_ = std::make_unique<CallLadder>(
        CallLadder::Steps{[this] { cancel(); }, std::move(end), {}}, bound);
  }
}

std::chrono::milliseconds Session::eachCallBound() const {
  return ladder_ ? ladder_->Bound() : std::chrono::milliseconds{};
}

void Session::add(FbStatement* statement) { statements_.push_back(statement); }

void Session::structureChanging() noexcept {
  if (const std::shared_ptr<StatementPool> pool = pool_.lock()) pool->clear();
}

void Session::remove(FbStatement* statement) {
  statements_.erase(std::remove(statements_.begin(), statements_.end(), statement),
                    statements_.end());
}

void Session::closeCursorsIn(Firebird::ITransaction* transaction) noexcept {
  for (FbStatement* statement : statements_) {
    if (statement->cursorTransaction() == transaction) statement->discardCursor();
  }
}

}  // namespace db::fb
