#include "framework/data/StoppableReading.h"

#include "framework/data/ReaderStop.h"
#include "platform/sql/StoppableServerWaits.h"

namespace qdl {

StoppableReading::StoppableReading(db::Connection& main, std::function<bool()> stopRequested)
    : main_(main) {
  const db::ConnectionParams& params = main.params();
  if (params.kind != db::ServerKind::Firebird || !params.qtDriver.isEmpty()) return;
  own_ = db::createConnection(params);
  own_->open();
  db::TransactionOptions readOnly;
  readOnly.readOnly = true;
  own_->startTransaction(readOnly);
  stop_ = std::make_unique<ReaderStop>(params, *own_, ReaderStop::attachmentOf(*own_));
  waits_ = std::make_unique<db::StoppableServerWaits>(
      *own_, [this, stopRequested = std::move(stopRequested)] {
        if (!stopRequested || !stopRequested()) return false;
        stop_->start();
        return true;
      });
}

StoppableReading::~StoppableReading() {
  // The stop first, so that it no longer touches the attachment that goes below.
  if (stop_) stop_->ended();
  waits_.reset();
  stop_.reset();
  if (own_) own_->close();  // rolls the read-only transaction back
}

bool StoppableReading::Cancelled() const { return waits_ && waits_->Cancelled(); }

}  // namespace qdl
