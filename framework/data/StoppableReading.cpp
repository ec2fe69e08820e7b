#include "framework/data/StoppableReading.h"

#include "framework/data/StoppableAttach.h"
#include "platform/sql/DetachedThreads.h"
#include "platform/sql/StoppableServerWaits.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <utility>

namespace stoppablereading {

// The reader's own cancel mostly ends the work well within this.
constexpr std::chrono::milliseconds kOwnCancel(1000);
// A statement ended through the monitoring tables stops at the engine's next check.
constexpr std::chrono::milliseconds kStatementEnd(3000);
// The further attachment gives up a server that does not answer its connect.
constexpr int kConnectSeconds = 10;
// How long the program's end waits for further attachments still at work.
constexpr std::chrono::seconds kEndWait(5);

std::mutex observerMutex;
std::function<void(qdl::StoppableReading::Step)> observer;

void tell(qdl::StoppableReading::Step step) {
  const std::lock_guard lock(observerMutex);
  if (observer) observer(step);
}

const char* const kEndStatements =
    "delete from MON$STATEMENTS where MON$ATTACHMENT_ID = :ID and MON$STATE <> 0";

// Ends the attachment's running statements from a further attachment of `main`'s account, and
// calls `gaveUp` when that ended nothing (not allowed, not reached, nothing running). It runs
// detached, so that no window waits for its connect.
void endStatementsAside(db::ConnectionParams main, QVariant attachment,
                        std::function<void()> gaveUp) {
  if (main.connectTimeoutSeconds <= 0) main.connectTimeoutSeconds = kConnectSeconds;
  db::runDetached(
      [main = std::move(main), attachment = std::move(attachment), gaveUp = std::move(gaveUp)] {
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
        if (ended > 0) tell(qdl::StoppableReading::Step::StatementsEnded);
        if (ended == 0) gaveUp();
      },
      kEndWait);
}

}  // namespace stoppablereading

namespace qdl {

StoppableReading::StoppableReading(db::Connection& main, std::stop_token stop) : main_(main) {
  QVariant attachment;
  own_ = Attach(main, stop, attachment);
  if (!own_) return;
  reader_ = own_.get();
  // The stop reaches the reader once, through Watch's callback.
  waits_ = std::make_unique<db::StoppableServerWaits>(*own_, std::stop_token());
  Watch(withBoundedConnect(main.params()), attachment, std::move(stop));
}

StoppableReading::StoppableReading(const db::ConnectionParams& main, db::Connection& reader,
                                   const QVariant& attachment, std::stop_token stop)
    : main_(reader), reader_(&reader) {
  if (db::StoppableServerWaits::InWindow())
    waits_ = std::make_unique<db::StoppableServerWaits>(reader, std::stop_token());
  Watch(main, attachment, std::move(stop));
}

std::unique_ptr<db::Connection> StoppableReading::Attach(db::Connection& main, std::stop_token stop,
                                                         QVariant& attachment) {
  const db::ConnectionParams params = withBoundedConnect(main.params());
  if (params.kind != db::ServerKind::Firebird || !params.qtDriver.isEmpty()) return nullptr;
  auto number = std::make_shared<QVariant>();
  auto reader = attachStoppable(
      [params, number] {
        auto connection = db::createConnection(params);
        connection->open();
        db::TransactionOptions readOnly;
        readOnly.readOnly = true;
        connection->startTransaction(readOnly);
        *number = AttachmentOf(*connection);
        return connection;
      },
      params.database, std::move(stop));
  attachment = *number;
  return reader;
}

StoppableReading::~StoppableReading() {
  // The callback and the stop first, so that neither touches the attachment that goes below.
  onStop_.reset();
  if (escalation_) escalation_->ended();
  waits_.reset();
  escalation_.reset();
  if (own_) own_->close();  // rolls the read-only transaction back; bounded on a server
}

void StoppableReading::Watch(const db::ConnectionParams& main, const QVariant& attachment,
                             std::stop_token stop) {
  escalation_ = std::make_unique<Escalation>(main, *reader_, attachment);
  onStop_.emplace(std::move(stop), std::function<void()>([this] { Stop(); }));
}

void StoppableReading::Stop() noexcept {
  stopped_ = true;
  // A call running now fails with the cancel, one made later at its start.
  reader_->cancelOperation();
  escalation_->start();
}

bool StoppableReading::Cancelled() const { return stopped_ || (waits_ && waits_->Cancelled()); }

StoppableReading::Escalation::Escalation(const db::ConnectionParams& main, db::Connection& reader,
                                         const QVariant& attachment)
    : attachment_(attachment),
      ladder_(db::CallLadder::Steps{{},  // the reader's own cancel went before
                                    [&reader] {
                                      stoppablereading::tell(Step::AttachmentEnded);
                                      reader.abortOperation();
                                    },
                                    [main, attachment](std::function<void()> gaveUp) {
                                      stoppablereading::endStatementsAside(main, attachment,
                                                                           std::move(gaveUp));
                                    },
                                    stoppablereading::kOwnCancel,
                                    stoppablereading::kOwnCancel + stoppablereading::kStatementEnd},
              std::chrono::milliseconds::zero(), start_.get_token()) {}

StoppableReading::Escalation::~Escalation() { ended(); }

void StoppableReading::Escalation::start() {
  const std::lock_guard lock(mutex_);
  if (attachment_.isNull() || ended_ || flight_) return;
  flight_.emplace(&ladder_);
  start_.request_stop();
}

void StoppableReading::Escalation::ended() {
  // Once it returns, no step touches the reader.
  const std::lock_guard lock(mutex_);
  ended_ = true;
  flight_.reset();
}

void StoppableReading::SetStepObserver(std::function<void(Step)> observer) {
  const std::lock_guard lock(stoppablereading::observerMutex);
  stoppablereading::observer = std::move(observer);
}

QVariant StoppableReading::AttachmentOf(db::Connection& reader) {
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
