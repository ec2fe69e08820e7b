// The wait window of cancellable work on a real endless query: the work runs on its own
// thread while the window, modal, offers "Abbrechen"; the button cancels the query on the
// server and the window closes only when the work has ended. Short work shows no window, nor
// work that the open progress window tells.

#include "base/CancellableWork.h"
#include "base/PostedCall.h"
#include "framework/ui/CancellableWorkWindow.h"
#include "framework/ui/JobRunner.h"
#include "framework/ui/fProgress.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace test_cancellable_work_window {

class CancellableWorkWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    qdl::installCancellableWorkWindow();
  }
  void TearDown() override { qdl::uninstallCancellableWorkWindow(); }

  testsupport::TestDatabase database;
};

// Whether another attachment is computing a statement. Each look takes a fresh snapshot.
bool queryRuns(db::Connection& monitor) {
  monitor.startTransaction();
  auto query = monitor.prepare(
      "select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID <> "
      "current_connection and MON$SQL_TEXT containing 'RDB$FIELDS d'");
  query->open();
  const bool runs = query->next() && query->value(0).toInt() > 0;
  query->close();
  monitor.commit();
  return runs;
}

TEST_F(CancellableWorkWindowTest, AbbrechenStopsTheQueryAndTheWindowWaitsForItsEnd) {
  auto connection = database.connect();
  auto monitor = database.connect();
  auto endless = connection->prepare(
      "select count(*) from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d");

  // The operator: waits for the window and the running query, then presses the button.
  QString shownText;
  bool modal = false;
  bool pressed = false;
  bool stillOpenAfterPress = false;
  const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
  QTimer operatorTimer;
  QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
    QDialog* window = qdl::cancellableWorkWindow();
    if (!window) return;
    if (!pressed && (queryRuns(*monitor) || deadline.hasExpired())) {
      shownText = window->findChild<QLabel*>(QStringLiteral("laMSG"))->text();
      modal = QApplication::activeModalWidget() == window;
      auto* button = window->findChild<QPushButton*>(QStringLiteral("sbAbbrechen"));
      button->click();
      pressed = true;
      stillOpenAfterPress = qdl::cancellableWorkWindow() != nullptr && !button->isEnabled();
    } else if (deadline.hasExpired()) {
      connection->close();  // only frees the worker; the case has failed
    }
  });
  operatorTimer.start(20);

  std::optional<db::SqlError> failure;
  try {
    qdl::runCancellable(
        QStringLiteral("Die Datenquelle wird abgefragt …"), [&](const std::stop_token& stop) {
          const std::stop_callback cancel(stop, [&] { connection->cancelOperation(); });
          endless->open();
          endless->next();
        });
  } catch (const db::SqlError& error) {
    failure = error;
  }
  operatorTimer.stop();

  EXPECT_TRUE(pressed);
  EXPECT_EQ(shownText, QStringLiteral("Die Datenquelle wird abgefragt …"));
  EXPECT_TRUE(modal);
  EXPECT_TRUE(stillOpenAfterPress) << "the window stays until the work has ended";
  ASSERT_TRUE(failure.has_value()) << "the work's failure reaches the caller";
  EXPECT_TRUE(failure->isCancelled()) << failure->message().toStdString();
  EXPECT_EQ(qdl::cancellableWorkWindow(), nullptr);
}

TEST_F(CancellableWorkWindowTest, ShortWorkShowsNoWindowAndPassesItsFailureOn) {
  bool windowSeen = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout,
                   [&] { windowSeen = windowSeen || qdl::cancellableWorkWindow() != nullptr; });
  watcher.start(0);
  int ran = 0;
  qdl::runCancellable(QStringLiteral("kurz"), [&](const std::stop_token&) { ++ran; });
  EXPECT_THROW(
      qdl::runCancellable(QStringLiteral("kurz"),
                          [](const std::stop_token&) { throw std::runtime_error("Fehler"); }),
      std::runtime_error);
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(windowSeen);
}

// The work is a run, or a part of the run that lives: a run stopped before it hands the work a
// stopped token, and the work's run ends with it.
TEST_F(CancellableWorkWindowTest, WorkWithinAStoppedRunIsHandedItsStop) {
  bool stopped = false;
  {
    qdl::ProgressRun run;
    run.Stop();
    qdl::runCancellable(QStringLiteral("kurz"),
                        [&](const std::stop_token& stop) { stopped = stop.stop_requested(); });
  }
  EXPECT_TRUE(stopped);
  qdl::runCancellable(QStringLiteral("kurz"),
                      [&](const std::stop_token& stop) { stopped = stop.stop_requested(); });
  EXPECT_FALSE(stopped) << "a new run starts unstopped";
}

// Work without a message belongs to the progress window that shows (a workbook's close at the
// end of an export): it runs on its own thread with no window of its own, the progress window
// stays the one the operator meets, and its "Abbrechen" reaches the work.
TEST_F(CancellableWorkWindowTest, WorkWithoutAMessageIsStoppedInTheOpenProgressWindow) {
  qdl::installProgressWindows();
  const auto noWindows = qScopeGuard([] { qdl::uninstallProgressWindows(); });
  ShowProgress(QStringLiteral("Export der Daten"), 10);
  qdl::allowProgressCancel();
  bool workWindowSeen = false;
  bool clicked = false;
  QTimer operatorTimer;
  QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
    workWindowSeen = workWindowSeen || qdl::cancellableWorkWindow() != nullptr;
    QDialog* progress = qdl::progressWindow();
    if (clicked || !progress) return;
    progress->findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
    clicked = true;
  });
  operatorTimer.start(20);
  const std::thread::id windows = std::this_thread::get_id();
  std::thread::id ranOn;
  bool stopReached = false;
  qdl::runCancellable({}, [&](const std::stop_token& stop) {
    ranOn = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex);
    // The bound of a hang: the stop ends the wait.
    stopReached = stopped.wait_for(lock, stop, std::chrono::seconds(30), [] { return false; }) ||
                  stop.stop_requested();
  });
  operatorTimer.stop();
  HideProgress();
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(stopReached) << "the progress window's \"Abbrechen\" did not reach the work";
  EXPECT_NE(ranOn, windows);
  EXPECT_FALSE(workWindowSeen);
}

// A call posted to a window the wait holds runs after it in the order posted, one posted as the
// wait ends (not yet taken) after those held before it.
TEST_F(CancellableWorkWindowTest, CallsPostedToAHeldWindowRunAfterTheWaitInTheirOrder) {
  QWidget window;
  QStringList ran;
  int looks = 0;
  qdl::runJobWait({[&looks] { return looks >= 2; },
                   [&] {
                     ++looks;
                     qdl::postCall(&window, [&ran, look = looks] { ran << QString::number(look); });
                   },
                   {},
                   {}});
  EXPECT_TRUE(ran.isEmpty());
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ran, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

}  // namespace test_cancellable_work_window
