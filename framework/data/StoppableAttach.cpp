#include "framework/data/StoppableAttach.h"

#include "framework/data/ReaderAccount.h"
#include "framework/sql/uOpenErrorText.h"
#include "platform/sql/DetachedThreads.h"

#include <chrono>
#include <exception>
#include <utility>

namespace stoppableattach {

// How long the program's end waits for a home left by a stopped attach.
constexpr std::chrono::seconds kEndWait(3);

// What the attach hands over to a caller that still waits.
struct Outcome {
  std::unique_ptr<db::Connection> connection;
  std::exception_ptr failure;
};

}  // namespace stoppableattach

namespace qdl {

db::ConnectionParams withBoundedConnect(db::ConnectionParams params) {
  if (params.connectTimeoutSeconds <= 0) params.connectTimeoutSeconds = kReadingConnectSeconds;
  return params;
}

std::unique_ptr<db::Connection> attachStoppable(
    const std::function<std::unique_ptr<db::Connection>()>& open, const QString& database,
    std::stop_token stop, db::CallHome* home) {
  auto outcome = std::make_shared<stoppableattach::Outcome>();
  const bool came = db::runLeavable(
      [open, outcome](db::LeavableCall& call) {
        stoppableattach::Outcome made;
        try {
          made.connection = open();
        } catch (...) {
          made.failure = std::current_exception();
        }
        db::handOver(call, [&] { *outcome = std::move(made); });
        // left by its caller: what it made is closed here
      },
      stop, {}, home);
  // A stop, told as every stopped call is: the link was never lost.
  if (!came) throw db::stoppedCall();
  if (home) home->Settle();  // a moment: the attach has handed its connection over
  if (outcome->failure) {
    try {
      std::rethrow_exception(outcome->failure);
    } catch (const ReaderAccountError&) {
      throw;  // says all there is already
    } catch (const db::SqlError& error) {
      throw db::SqlError(openErrorText(database, error), error.kind(), error.codes(),
                         error.sqlCode(), error.statement());
    }
  }
  return std::move(outcome->connection);
}

void disposeCallHome(std::unique_ptr<db::CallHome> home, std::function<void()> last) {
  // runDetached keeps its work copyable.
  std::shared_ptr<db::CallHome> left(std::move(home));
  db::runDetached(
      [left, last]() mutable {
        left->Settle();
        try {
          left->Run(last);
        } catch (...) {
          // A close raises nothing worth telling to nobody.
        }
        left.reset();
      },
      stoppableattach::kEndWait);
}

}  // namespace qdl
