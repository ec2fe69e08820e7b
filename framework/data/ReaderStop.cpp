#include "framework/data/ReaderStop.h"

#include "framework/data/DetachedThreads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace qdl {

struct ReaderStop::State {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
  // The monitoring tables did not end anything: the client side goes at once.
  bool asideGaveUp = false;
};

}  // namespace qdl

namespace readerstop {

// The reader's own cancel mostly ends the work well within this.
constexpr std::chrono::milliseconds kOwnCancel(1000);
// A statement ended through the monitoring tables stops at the engine's next check.
constexpr std::chrono::milliseconds kStatementEnd(3000);
// The further attachment gives up a server that does not answer its connect.
constexpr int kConnectSeconds = 10;
// How long the program's end waits for further attachments still at work.
constexpr std::chrono::seconds kEndWait(5);

std::mutex observerMutex;
std::function<void(qdl::ReaderStop::Step)> observer;

void tell(qdl::ReaderStop::Step step) {
  const std::lock_guard lock(observerMutex);
  if (observer) observer(step);
}

const char* const kEndStatements =
    "delete from MON$STATEMENTS where MON$ATTACHMENT_ID = :ID and MON$STATE <> 0";

// Ends the attachment's running statements from a further attachment of `main`'s account, and
// tells `state` when that ended nothing (not allowed, not reached, nothing running). It runs
// detached, so that no window waits for its connect.
template <class State>
void endStatementsAside(db::ConnectionParams main, QVariant attachment,
                        std::shared_ptr<State> state) {
  if (main.connectTimeoutSeconds <= 0) main.connectTimeoutSeconds = kConnectSeconds;
  qdl::runDetached(
      [main = std::move(main), attachment = std::move(attachment), state = std::move(state)] {
        int ended = 0;
        try {
          auto admin = db::createConnection(main);
          admin->open();
          auto end = admin->prepare(QString::fromLatin1(kEndStatements));
          end->setParam(QStringLiteral("ID"), attachment);
          ended = end->execute();
        } catch (const std::exception&) {
          // Refused to an account that is no administrator ("no permission for DELETE access to
          // TABLE MON$STATEMENTS"), or not reached.
        }
        if (ended > 0) tell(qdl::ReaderStop::Step::StatementsEnded);
        if (ended == 0) {
          {
            const std::lock_guard lock(state->mutex);
            state->asideGaveUp = true;
          }
          state->changed.notify_all();
        }
      },
      kEndWait);
}

}  // namespace readerstop

namespace qdl {

ReaderStop::ReaderStop(const db::ConnectionParams& main, db::Connection& reader,
                       const QVariant& attachment)
    : main_(main), reader_(reader), attachment_(attachment), state_(std::make_shared<State>()) {}

ReaderStop::~ReaderStop() {
  ended();
  // Wakes from its wait at once; no step of its own waits for the server.
  if (thread_.joinable()) thread_.join();
}

void ReaderStop::start() {
  if (attachment_.isNull() || thread_.joinable()) return;
  thread_ = std::thread([this] { run(); });
}

void ReaderStop::ended() {
  {
    const std::lock_guard lock(state_->mutex);
    state_->ended = true;
  }
  state_->changed.notify_all();
}

void ReaderStop::run() {
  std::unique_lock lock(state_->mutex);
  if (state_->changed.wait_for(lock, readerstop::kOwnCancel, [this] { return state_->ended; }))
    return;
  lock.unlock();
  readerstop::endStatementsAside(main_, attachment_, state_);
  lock.lock();
  state_->changed.wait_for(lock, readerstop::kStatementEnd,
                           [this] { return state_->ended || state_->asideGaveUp; });
  // Under the lock: once ended() has returned, the reader may go.
  if (state_->ended) return;
  readerstop::tell(Step::AttachmentEnded);
  reader_.abortOperation();
}

void ReaderStop::setStepObserver(std::function<void(Step)> observer) {
  const std::lock_guard lock(readerstop::observerMutex);
  readerstop::observer = std::move(observer);
}

QVariant ReaderStop::attachmentOf(db::Connection& reader) {
  if (reader.kind() != db::ServerKind::Firebird) return {};
  try {
    auto own = reader.prepare(QStringLiteral("select current_connection from RDB$DATABASE"));
    own->open();
    const QVariant id = own->next() ? own->value(0) : QVariant();
    own->close();
    return id;
  } catch (const db::SqlError&) {
    return {};
  }
}

}  // namespace qdl
