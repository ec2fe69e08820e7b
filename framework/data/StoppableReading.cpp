#include "framework/data/StoppableReading.h"

#include "framework/data/ReaderStop.h"
#include "framework/data/StoppableAttach.h"
#include "platform/sql/StoppableServerWaits.h"

#include <functional>

namespace qdl {

StoppableReading::StoppableReading(db::Connection& main, std::stop_token stop) : main_(main) {
  const db::ConnectionParams params = withBoundedConnect(main.params());
  if (params.kind != db::ServerKind::Firebird || !params.qtDriver.isEmpty()) return;
  struct Opened {
    std::unique_ptr<db::Connection> connection;
    QVariant attachment;
  };
  auto opened = std::make_shared<Opened>();
  own_ = attachStoppable(
      [params, opened] {
        auto connection = db::createConnection(params);
        connection->open();
        db::TransactionOptions readOnly;
        readOnly.readOnly = true;
        connection->startTransaction(readOnly);
        opened->attachment = ReaderStop::attachmentOf(*connection);
        return connection;
      },
      params.database, stop);
  stop_ = std::make_unique<ReaderStop>(params, *own_, opened->attachment);
  waits_ = std::make_unique<db::StoppableServerWaits>(*own_, stop);
  onStop_.emplace(stop, std::function<void()>([this] { Stop(); }));
}

StoppableReading::~StoppableReading() {
  // The callback and the stop first, so that neither touches the attachment that goes below.
  onStop_.reset();
  if (stop_) stop_->ended();
  waits_.reset();
  stop_.reset();
  if (own_) own_->close();  // rolls the read-only transaction back; bounded on a server
}

void StoppableReading::Stop() noexcept {
  stopped_ = true;
  // A call running now fails with the cancel, one made later at its start.
  own_->cancelOperation();
  stop_->start();
}

bool StoppableReading::Cancelled() const { return stopped_ || (waits_ && waits_->Cancelled()); }

}  // namespace qdl
