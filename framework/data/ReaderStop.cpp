#include "framework/data/ReaderStop.h"

#include <chrono>

namespace readerstop {

// The reader's own cancel mostly ends the work well within this.
constexpr int kOwnCancelMilliseconds = 1000;
// A statement ended through the monitoring tables stops at the engine's next check.
constexpr int kStatementEndMilliseconds = 3000;
// The further attachment gives up a server that does not answer its connect.
constexpr int kConnectSeconds = 10;
// How long the program's end waits for further attachments still at work.
constexpr std::chrono::seconds kEndWait(5);

const char* const kEndStatements =
    "delete from MON$STATEMENTS where MON$ATTACHMENT_ID = :ID and MON$STATE <> 0";

// The further attachments still at work. They run detached, so that no window waits for a
// connect; the program's end waits a moment for them (the client library must outlive them).
// Never destroyed: an attachment that outlasts that moment still finds it.
struct Pending {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
};

Pending& pending() {
  static Pending* const instance = new Pending;
  static const struct EndWait {
    ~EndWait() {
      std::unique_lock lock(instance->mutex);
      instance->changed.wait_for(lock, kEndWait, [] { return instance->running == 0; });
    }
  } endWait;
  return *instance;
}

// Ends the attachment's running statements from a further attachment of `main`'s account.
void endStatementsAside(db::ConnectionParams main, QVariant attachment) {
  if (main.connectTimeoutSeconds <= 0) main.connectTimeoutSeconds = kConnectSeconds;
  Pending& ends = pending();
  {
    const std::lock_guard lock(ends.mutex);
    ++ends.running;
  }
  std::thread([main = std::move(main), attachment = std::move(attachment), &ends] {
    try {
      auto admin = db::createConnection(main);
      admin->open();
      auto end = admin->prepare(QString::fromLatin1(kEndStatements));
      end->setParam(QStringLiteral("ID"), attachment);
      end->execute();
    } catch (const std::exception&) {
      // Not allowed (another account's reader) or not reached: the client-side end follows.
    }
    const std::lock_guard lock(ends.mutex);
    --ends.running;
    ends.changed.notify_all();
  }).detach();
}

}  // namespace readerstop

namespace qdl {

ReaderStop::ReaderStop(const db::ConnectionParams& main, db::Connection& reader,
                       const QVariant& attachment)
    : main_(main), reader_(reader), attachment_(attachment) {}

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
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

bool ReaderStop::endedWithin(int milliseconds) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return ended_; });
}

void ReaderStop::run() {
  if (endedWithin(readerstop::kOwnCancelMilliseconds)) return;
  readerstop::endStatementsAside(main_, attachment_);
  if (endedWithin(readerstop::kStatementEndMilliseconds)) return;
  // Under the lock: once ended() has returned, the reader may go.
  const std::lock_guard lock(mutex_);
  if (!ended_) reader_.abortOperation();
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
