// The bound of a posting's call that goes from one link to the other: the end of the link,
// which follows an unanswered cancel, reaches the link the cancel went to.

#include "accounting/BoundedPostingCall.h"
#include "base/uProgress.h"
#include "framework/ui/fProgress.h"
#include "platform/sql/CallLadder.h"
#include "tests/support/CountedStops.h"
#include "tests/support/FormTestSupport.h"
#include "tests/support/RecordingConnection.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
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

// One press, one stop, one cancel: a posting's call that waits on another seat's lock, under
// the progress window, stopped with its "Abbrechen": the call ends as stopped, its link is
// cancelled once, and the link serves on. (Its wait shows no server's wait window: the
// progress window is the posting's view.)
TEST(BoundedPostingCall, TheProgressWindowsAbbrechenCancelsThePostingsLinkOnce) {
  auto server = testsupport::TestServerDatabase::create();
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  testsupport::formsApplication("test_accounting");
  server->execute("create table SALDO (ID integer not null primary key, N integer)");
  server->execute("insert into SALDO values (1, 0)");
  auto link = server->connectWaiting();
  auto otherSeat = server->connect();
  otherSeat->startTransaction();
  otherSeat->prepare("update SALDO set N = 5 where ID = 1")->execute();
  qdl::installProgressWindows();
  const auto noWindows = qScopeGuard([] { qdl::uninstallProgressWindows(); });
  testsupport::CountedStops stops;
  bool pressed = false;
  bool serverWaitShown = false;
  int ticks = 0;
  QTimer driver;
  driver.setInterval(20);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    serverWaitShown = serverWaitShown || qdl::serverWaitWindow() != nullptr;
    QDialog* progress = qdl::progressWindow();
    auto* cancel =
        progress ? progress->findChild<QPushButton*>(QStringLiteral("btCancel")) : nullptr;
    if (pressed || !cancel || !cancel->isVisible() || ++ticks < 5) return;
    cancel->click();
    pressed = true;
  });
  driver.start();
  qdl::CallEnd end = qdl::CallEnd::Returned;
  {
    const qdl::ProgressScope progress(QStringLiteral("Buchen"), true);
    end = qdl::runBoundedOn(*link, qdl::progressStopToken(), [&] {
      link->prepare("update SALDO set N = N + 1 where ID = 1")->execute();
    });
  }
  driver.stop();
  otherSeat->rollback();
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(serverWaitShown) << "a second view of the posting's wait";
  EXPECT_EQ(end, qdl::CallEnd::Stopped);
  const std::map<std::uintptr_t, int> cancels = stops.Cancels();
  ASSERT_EQ(cancels.size(), 1U) << "the attachments cancelled";
  EXPECT_EQ(cancels.begin()->second, 1) << "cancels of the posting's link";
  EXPECT_TRUE(stops.LinkEnds().empty()) << "the answered cancel keeps the link";
  EXPECT_EQ(qdl::progressWindow(), nullptr);
  auto saldo = link->prepare("select N from SALDO where ID = 1");
  saldo->open();
  ASSERT_TRUE(saldo->next());
  EXPECT_EQ(saldo->value(0).toInt(), 0) << "the link serves on, and the stopped write is undone";
}

}  // namespace test_bounded_posting_call
