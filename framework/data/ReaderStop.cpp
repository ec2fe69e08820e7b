#include "framework/data/ReaderStop.h"

#include <chrono>

namespace readerstop {

// The reader's own cancel mostly ends the work well within this.
constexpr int kOwnCancelMilliseconds = 1000;
// A statement ended through the monitoring tables stops at the engine's next check.
constexpr int kStatementEndMilliseconds = 3000;

const char* const kEndStatements =
    "delete from MON$STATEMENTS where MON$ATTACHMENT_ID = :ID and MON$STATE <> 0";
const char* const kEndAttachment = "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID";

}  // namespace readerstop

namespace qdl {

ReaderStop::ReaderStop(const db::ConnectionParams& main, const QVariant& attachment)
    : main_(main), attachment_(attachment) {}

ReaderStop::~ReaderStop() {
  ended();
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
  const struct {
    int waitMilliseconds;
    const char* sql;
  } steps[] = {{readerstop::kOwnCancelMilliseconds, readerstop::kEndStatements},
               {readerstop::kStatementEndMilliseconds, readerstop::kEndAttachment}};
  for (const auto& step : steps) {
    if (endedWithin(step.waitMilliseconds)) return;
    try {
      auto admin = db::createConnection(main_);
      admin->open();
      auto end = admin->prepare(QString::fromLatin1(step.sql));
      end->setParam(QStringLiteral("ID"), attachment_);
      end->execute();
    } catch (const std::exception&) {
      // The runner still waits for the work; the next step may end it.
    }
  }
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
