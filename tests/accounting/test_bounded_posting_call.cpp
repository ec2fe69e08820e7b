// The bound of a posting's call that goes from one link to the other: the end of the link,
// which follows an unanswered cancel, reaches the link the cancel went to.

#include "accounting/BoundedPostingCall.h"
#include "platform/sql/CallLadder.h"
#include "tests/support/RecordingConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <semaphore>

namespace test_bounded_posting_call {

using namespace std::chrono_literals;

// A link whose calls wait until it is cancelled or ended; it counts both.
class WaitingLink : public testsupport::RecordingConnection {
 public:
  explicit WaitingLink(std::counting_semaphore<>& ended)
      : RecordingConnection(db::ServerKind::Firebird, QStringLiteral("with lock")), ended_(ended) {}
  void cancelOperation() noexcept override {
    ++cancels;
    cancelled.release();
  }
  void abortOperation() noexcept override {
    ++aborts;
    ended_.release();
  }
  std::atomic<int> cancels = 0;
  std::atomic<int> aborts = 0;
  std::binary_semaphore cancelled{0};

 private:
  std::counting_semaphore<>& ended_;
};

// A due is read on the program's link and waits there past its bound; its cancel goes
// unanswered, and the call moves on to Quarn meanwhile. Five seconds after the cancel the
// program's link is ended, the one that left its cancel unanswered, and Quarn is left alone.
TEST(BoundedPostingCall, TheLinksEndReachesTheLinkItsCancelWentTo) {
  std::counting_semaphore<> ended(0);
  WaitingLink program(ended);
  WaitingLink quarn(ended);
  qdl::BusyLink busy(program);
  std::binary_semaphore inFlight{0};
  std::promise<void> moved;
  auto onQuarn = moved.get_future();
  // The clock of the ladders, moved by the test once the call is in flight: the bound passes,
  // then the wait for the cancel.
  auto clock = std::async(std::launch::async, [&] {
    if (!inFlight.try_acquire_for(20s)) return;
    db::CallLadder::PassTime(1h);
    if (onQuarn.wait_for(20s) != std::future_status::ready) return;
    db::CallLadder::PassTime(1h);
  });
  const qdl::CallEnd end = qdl::runBoundedOn(
      busy, std::stop_token(),
      [&] {
        inFlight.release();
        ASSERT_TRUE(program.cancelled.try_acquire_for(20s)) << "the bound never passed";
        busy.Set(quarn);
        moved.set_value();
        EXPECT_TRUE(ended.try_acquire_for(20s)) << "no link was ended";
      },
      10s);
  clock.get();
  EXPECT_EQ(end, qdl::CallEnd::OutOfTime);
  EXPECT_EQ(program.cancels, 1);
  EXPECT_EQ(program.aborts, 1) << "the link that left its cancel unanswered was not ended";
  EXPECT_EQ(quarn.cancels, 0);
  EXPECT_EQ(quarn.aborts, 0) << "the link the call moved on to was ended";
}

}  // namespace test_bounded_posting_call
