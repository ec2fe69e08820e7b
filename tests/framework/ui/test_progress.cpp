#include "base/uClock.h"
#include "base/uProgress.h"
#include "framework/ui/fProgress.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/PostedClick.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace test_progress {

QString labelText(const char* name) {
  return qdl::progressWindow()->findChild<QLabel*>(QLatin1String(name))->text();
}

class ProgressWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    qdl::installProgressWindows();
    qdl::setClock([this] { return now_; });
  }
  void TearDown() override {
    HideProgress();
    HideWaitMessage();
    qdl::uninstallProgressWindows();
    qdl::setClock({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void advanceSeconds(int seconds) { now_ = now_.addSecs(seconds); }

  QDateTime now_ = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
};

TEST_F(ProgressWindowTest, ShowsAModalWindowWithWaitCursorAndCountsSteps) {
  ShowProgress(QStringLiteral("Adressen werden geladen"), 1000);
  QDialog* window = qdl::progressWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Fortschritt"));
  EXPECT_EQ(labelText("laMSG"), QStringLiteral("Adressen werden geladen"));
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: unbekannt"));
  EXPECT_EQ(QApplication::activeModalWidget(), window);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

  advanceSeconds(10);
  for (int i = 0; i < 19; ++i) StepProgress(1);
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: unbekannt"));
  StepProgress(1);  // 2 % of the maximum: 20 of 1000 took 10 s, 980 take 490 s
  EXPECT_EQ(labelText("laRemaining"),
            QStringLiteral("Verbleibende Zeit: 8 Minuten und 10 Sekunden"));
  EXPECT_EQ(window->findChild<QProgressBar*>(QStringLiteral("pbProgress"))->value(), 20);
  EXPECT_EQ(qdl::progressPosition(), 20);

  HideProgress();
  EXPECT_EQ(qdl::progressWindow(), nullptr);
  EXPECT_FALSE(qdl::progressVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProgressWindowTest, ScopeCountsOnceTheRowsAreKnownAndStopsWhenCancelled) {
  {
    qdl::ProgressScope plain(QStringLiteral("Druck wird vorbereitet. Bitte um Geduld..."), false);
    ASSERT_NE(qdl::progressWindow(), nullptr);
    EXPECT_EQ(qdl::progressWindow()->findChild<QPushButton*>(QStringLiteral("btCancel")), nullptr)
        << "work that cannot stop halfway offers no cancel";
    plain.SetCount(10);
    EXPECT_EQ(qdl::progressMax(), 10);
    EXPECT_TRUE(plain.Step(4));
    EXPECT_EQ(qdl::progressPosition(), 4);
  }
  EXPECT_EQ(qdl::progressWindow(), nullptr);

  {
    qdl::ProgressScope scope(QStringLiteral("Druck vorbereiten"), true);
    EXPECT_EQ(labelText("laMSG"), QStringLiteral("Druck vorbereiten"));
    EXPECT_EQ(qdl::progressMax(), 1) << "until the rows are counted";
    scope.SetCount(200);
    EXPECT_TRUE(scope.Step(50));
    auto* cancel = qdl::progressWindow()->findChild<QPushButton*>(QStringLiteral("btCancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));
    EXPECT_FALSE(scope.Cancelled());
    cancel->click();
    EXPECT_TRUE(scope.Cancelled());
    EXPECT_FALSE(scope.Step(50));
  }
  EXPECT_EQ(qdl::progressWindow(), nullptr);
  EXPECT_FALSE(qdl::progressCancelled()) << "the next window starts afresh";
  ShowProgress(QStringLiteral("x"), 5);
  EXPECT_FALSE(qdl::progressCancelled());
}

TEST_F(ProgressWindowTest, SmallMaximumRefreshesTheEstimateAtEveryStep) {
  ShowProgress(QStringLiteral("x"), 40, QStringLiteral("ITA"));
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Tempo rimanente: sconosciuto"));
  StepProgress(1);  // no time has passed yet: still the window's word for it
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Tempo rimanente: sconosciuto"));
  advanceSeconds(3);
  StepProgress(1);  // 2 of 40 in 3 s
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: 57 Sekunden"));
}

TEST_F(ProgressWindowTest, RemainingTimeTexts) {
  const struct {
    int max, position;
    qint64 elapsed;
    const char* text;
  } cases[] = {{100, 50, 61, "Verbleibende Zeit: 1 Minute und 1 Sekunde"},
               {100, 50, 122, "Verbleibende Zeit: 2 Minuten und 2 Sekunden"},
               {100, 50, 60, "Verbleibende Zeit: 60 Sekunden"},
               {100, 50, 1, "Verbleibende Zeit: 1 Sekunde"},
               {100, 100, 60, "Verbleibende Zeit: 0 Sekunden"},
               {3, 1, 1, "Verbleibende Zeit: 2 Sekunden"},
               {10, 0, 5, "Verbleibende Zeit: unbekannt"},
               {10, 5, 0, "Verbleibende Zeit: unbekannt"}};
  for (const auto& c : cases)
    EXPECT_EQ(qdl::remainingTimeText(c.position, c.max - c.position, c.elapsed * 1000),
              QString::fromUtf8(c.text))
        << c.max << "/" << c.position << "/" << c.elapsed;
}

TEST_F(ProgressWindowTest, SecondStartWhileRunningChangesNothing) {
  ShowProgress(QStringLiteral(""), 0);
  EXPECT_FALSE(qdl::progressVisible());
  StepProgress(1);  // nothing open: nothing happens
  HideProgress();

  ShowProgress(QStringLiteral("erste"), 10, QString(), 3);
  QDialog* first = qdl::progressWindow();
  ShowProgress(QStringLiteral("zweite"), 99);
  EXPECT_EQ(qdl::progressWindow(), first);
  EXPECT_EQ(labelText("laMSG"), QStringLiteral("erste"));
  EXPECT_EQ(qdl::progressMax(), 10);
  EXPECT_EQ(qdl::progressPosition(), 3);
}

TEST_F(ProgressWindowTest, UpdateChangesTheOpenWindowOrOpensOne) {
  UpdateProgress(QStringLiteral("neu"), 50, false);
  ASSERT_NE(qdl::progressWindow(), nullptr);
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: unbekannt"));
  StepProgress(30);
  UpdateProgress(QString(), 20, false);  // the position follows a lower maximum
  EXPECT_EQ(labelText("laMSG"), QStringLiteral("neu"));
  EXPECT_EQ(qdl::progressMax(), 20);
  EXPECT_EQ(qdl::progressPosition(), 20);
  UpdateProgress(QStringLiteral("zweiter Teil"), 0, true);
  EXPECT_EQ(labelText("laMSG"), QStringLiteral("zweiter Teil"));
  EXPECT_EQ(qdl::progressMax(), 20);
  EXPECT_EQ(qdl::progressPosition(), 0);
  EXPECT_EQ(qdl::progressWindow()->findChild<QProgressBar*>()->value(), 0);
}

using testsupport::postClick;

TEST_F(ProgressWindowTest, ClicksDuringTheWorkDoNotStartItAgain) {
  QWidget form;
  auto* button = new QPushButton(QStringLiteral("Start"), &form);
  button->setGeometry(10, 10, 80, 25);
  form.show();
  int started = 0;
  QObject::connect(button, &QPushButton::clicked, [&] {
    if (++started > 1) return;  // a second start shows as a count, not as endless nesting
    ShowProgress(QStringLiteral("Arbeit"), 10);
    for (int i = 0; i < 10; ++i) {
      postClick(button);
      StepProgress(1);  // lets pending messages run
    }
    HideProgress();
  });

  button->click();
  QCoreApplication::processEvents();  // clicks posted during the work and still pending
  EXPECT_EQ(started, 1);
  QObject::disconnect(button, nullptr, nullptr, nullptr);
  QObject::connect(button, &QPushButton::clicked, [&] { ++started; });
  postClick(button);  // with the work done a click does reach the button
  QCoreApplication::processEvents();
  EXPECT_EQ(started, 2);
}

TEST_F(ProgressWindowTest, ClosingFromPendingMessagesIsSafe) {
  ShowProgress(QStringLiteral("x"), 10);
  QTimer::singleShot(0, [] { HideProgress(); });
  StepProgress(1);
  EXPECT_FALSE(qdl::progressVisible());
  QTimer::singleShot(0, [] { HideProgress(); });
  UpdateProgress(QStringLiteral("y"), 5, false);  // opens, then is closed meanwhile
  EXPECT_FALSE(qdl::progressVisible());
  StepProgress(1);
}

TEST_F(ProgressWindowTest, WaitMessageOpensOnce) {
  ShowWaitMessage(QStringLiteral("Druck"),
                  QStringLiteral("Druck wird vorbereitet. Bitte um Geduld..."));
  QDialog* window = qdl::waitMessageWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Druck"));
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("laMSG"))->text(),
            QStringLiteral("Druck wird vorbereitet. Bitte um Geduld..."));
  EXPECT_FALSE(window->isModal());
  ShowWaitMessage(QStringLiteral("Anders"), QStringLiteral("y"));
  EXPECT_EQ(qdl::waitMessageWindow(), window);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Druck"));
  HideWaitMessage();
  EXPECT_EQ(qdl::waitMessageWindow(), nullptr);
  EXPECT_FALSE(qdl::waitMessageVisible());
}

// An estimate rests on steps of the kind still to come: a phase begun anew, a pass that costs
// unlike the one before, and work nobody counts show none until such steps were made.
TEST_F(ProgressWindowTest, AnEstimateIsShownOnlyWhenItIsOne) {
  qdl::ProgressScope scope(QStringLiteral("Seiten werden aufgebaut"), true);
  scope.SetCount(100);
  advanceSeconds(10);
  scope.Step(50);
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: 10 Sekunden"));

  // A new phase on the same bar: its estimate comes from its own steps only (10 in 5 s, 40 to
  // go), not from the 60 on the bar (which said 3 s).
  UpdateProgress(QStringLiteral("Druck vorbereiten"), 0);
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: unbekannt"));
  advanceSeconds(5);
  scope.Step(10);
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: 20 Sekunden"));

  // A quick first pass says nothing of the slow second one.
  scope.SetCount(200);
  scope.HoldEstimate();
  advanceSeconds(2);
  scope.Step(100);
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: unbekannt"));
  scope.EstimateFromHere();
  advanceSeconds(10);
  scope.Step(20);
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: 40 Sekunden"));

  // Work after the counted rows: a busy bar, no "0 Sekunden" under a full one.
  scope.Step(80);
  EXPECT_TRUE(scope.Uncounted());
  auto* bar = qdl::progressWindow()->findChild<QProgressBar*>(QStringLiteral("pbProgress"));
  EXPECT_EQ(bar->maximum(), 0);
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: unbekannt"));
  scope.SetCount(10);
  EXPECT_EQ(bar->maximum(), 10);
}

// A full bar tells no time left: the steps may go beyond the count (a group laid out again on
// its next page counts its rows twice), and the work goes on at the count's end.
TEST_F(ProgressWindowTest, AFullBarShowsNoTimeLeft) {
  qdl::ProgressScope scope(QStringLiteral("Seiten werden aufgebaut"), true);
  scope.SetCount(100);
  advanceSeconds(10);
  scope.Step(50);
  EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: 10 Sekunden"));
  const std::pair<const char*, int> steps[] = {{"the count reached", 50}, {"beyond it", 30}};
  for (const auto& [moment, step] : steps) {
    SCOPED_TRACE(moment);
    advanceSeconds(10);
    scope.Step(step);
    EXPECT_EQ(labelText("laRemaining"), QStringLiteral("Verbleibende Zeit: unbekannt"));
  }
}

// "Abbrechen" pressed in one phase's window of a run stops the run, also when the click is
// handled only as that window closes; the next phase's window sees it, the run's end forgets it.
TEST_F(ProgressWindowTest, AbbrechenStopsTheWholeRunAtAnyMoment) {
  {
    const qdl::ProgressRun run;
    {
      qdl::ProgressScope reading(QStringLiteral("Druck vorbereiten"), true);
      reading.SetCount(10);
      ASSERT_TRUE(reading.Step(10));
      postClick(qdl::progressWindow()->findChild<QPushButton*>(QStringLiteral("btCancel")));
    }  // the click is handled while the window closes
    EXPECT_TRUE(run.Stopped());
    qdl::ProgressScope pages(QStringLiteral("Seiten werden aufgebaut"), true);
    EXPECT_FALSE(pages.Step());
  }
  EXPECT_FALSE(qdl::progressCancelled());

  const qdl::ProgressRun run;
  {
    qdl::ProgressScope reading(QStringLiteral("Druck vorbereiten"), true);
    EXPECT_TRUE(reading.Step());
  }
  EXPECT_FALSE(run.Stopped()) << "a run nobody stopped goes on";
}

// CPU work that keeps the window's thread asks only its token (qdl::stopRequested): the window
// still takes "Abbrechen" meanwhile. A window that offers it outside any run is a run of its own:
// a click handled only as it closes reaches the token the work holds, and the stop ends with it.
TEST_F(ProgressWindowTest, WorkAskingOnlyItsTokenTakesAbbrechenAndAWindowAloneIsARun) {
  const auto cancelButton = [] {
    return qdl::progressWindow()->findChild<QPushButton*>(QStringLiteral("btCancel"));
  };
  {
    const qdl::ProgressRun run;
    qdl::ProgressScope scope(QStringLiteral("Druck vorbereiten"), true);
    testsupport::postClick(cancelButton());
    const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
    while (!qdl::stopRequested(run.Token()) && !deadline.hasExpired()) {
    }
    EXPECT_TRUE(run.Stopped()) << "the click never reached the token";
  }
  EXPECT_FALSE(qdl::stopRequested(std::stop_token())) << "no token, no stop";

  std::stop_token held;
  {
    qdl::ProgressScope alone(QStringLiteral("Seiten werden aufgebaut"), true);
    held = qdl::progressStopToken();
    EXPECT_TRUE(held.stop_possible());
    EXPECT_FALSE(held.stop_requested());
    testsupport::postClick(cancelButton());
  }  // the click is handled while the window closes
  EXPECT_TRUE(held.stop_requested());
  EXPECT_FALSE(qdl::progressCancelled()) << "the window's run ended with it";

  // A window that outlives the run it was opened in goes on as a run of its own.
  auto outer = std::make_unique<qdl::ProgressRun>();
  qdl::ProgressScope next(QStringLiteral("Druck vorbereiten"), true);
  outer.reset();
  EXPECT_TRUE(next.Step());
  cancelButton()->click();
  EXPECT_TRUE(next.Cancelled());
}

// The stop is one per run. A window that outlives a run it was stopped in does not carry that
// stop into the next run; a scope within another's window leaves that window, and with it the run
// it is, to its owner, so that the work's token and progressCancelled() agree; a run on another
// thread (a second posting beside this one) has a stop and a window of its own.
TEST_F(ProgressWindowTest, EachRunHasItsOwnStop) {
  const auto cancelButton = [] {
    return qdl::progressWindow()->findChild<QPushButton*>(QStringLiteral("btCancel"));
  };
  {
    auto stopped = std::make_unique<qdl::ProgressRun>();
    qdl::ProgressScope outliving(QStringLiteral("Druck vorbereiten"), true);
    cancelButton()->click();
    ASSERT_TRUE(stopped->Stopped());
    stopped.reset();
    const qdl::ProgressRun next;
    EXPECT_FALSE(next.Stopped()) << "the next run begins unstopped";
  }

  {
    qdl::ProgressScope outer(QStringLiteral("Druck vorbereiten"), true);
    const std::stop_token held = qdl::progressStopToken();
    {
      qdl::ProgressScope inner(QStringLiteral("Seiten werden aufgebaut"), true);
      cancelButton()->click();
    }
    ASSERT_NE(qdl::progressWindow(), nullptr) << "the outer scope's window stays";
    EXPECT_TRUE(held.stop_requested());
    EXPECT_TRUE(outer.Cancelled()) << "the token and the run agree";
  }

  const qdl::ProgressRun mine;
  std::thread([] {
    qdl::ProgressRun theirs;
    EXPECT_FALSE(theirs.Stopped());
    theirs.Stop();
    EXPECT_TRUE(qdl::progressCancelled());
  }).join();
  EXPECT_FALSE(mine.Stopped()) << "the other thread's run is its own";
}

// The title bar's close button and Escape act as "Abbrechen" where the window offers it, and the
// window stays until the work ends; without "Abbrechen" neither closes it nor stops anything.
TEST_F(ProgressWindowTest, TheCloseButtonAndEscapeActAsAbbrechen) {
  const auto pressEscape = [] {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(qdl::progressWindow(), &escape);
  };
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "close button");
    {
      qdl::ProgressScope plain(QStringLiteral("Druck wird vorbereitet"), false);
      escape ? pressEscape() : void(qdl::progressWindow()->close());
      ASSERT_NE(qdl::progressWindow(), nullptr) << "only the program closes the window";
      EXPECT_TRUE(plain.Step());
    }
    const qdl::ProgressRun run;
    qdl::ProgressScope scope(QStringLiteral("Druck vorbereiten"), true);
    escape ? pressEscape() : void(qdl::progressWindow()->close());
    ASSERT_NE(qdl::progressWindow(), nullptr) << "the window stays until the work ends";
    EXPECT_TRUE(scope.Cancelled());
    EXPECT_TRUE(run.Stopped());
    EXPECT_TRUE(run.Token().stop_requested());
    EXPECT_FALSE(
        qdl::progressWindow()->findChild<QPushButton*>(QStringLiteral("btCancel"))->isEnabled());
  }
}

// The work may take a while to reach its next step (a file being finished): the window shows at
// once, without waiting for it, that it is stopping, and keeps saying so while the work's last
// steps go on.
TEST_F(ProgressWindowTest, AStopShowsAtOnceThatTheWorkIsStopping) {
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"Abbrechen",
       [] { qdl::progressWindow()->findChild<QPushButton*>(QStringLiteral("btCancel"))->click(); }},
      {"Escape",
       [] {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(qdl::progressWindow(), &escape);
       }},
      {"close button", [] { qdl::progressWindow()->close(); }},
  };
  for (const auto& [way, press] : ways) {
    SCOPED_TRACE(way);
    const qdl::ProgressRun run;
    qdl::ProgressScope scope(QStringLiteral("Export der Daten"), true);
    scope.SetCount(10);
    advanceSeconds(5);
    scope.Step(9);
    ASSERT_FALSE(labelText("laRemaining").isEmpty());
    press();
    EXPECT_EQ(labelText("laMSG"), QStringLiteral("Wird abgebrochen …"));
    EXPECT_EQ(labelText("laRemaining"), QString());
    EXPECT_FALSE(
        qdl::progressWindow()->findChild<QPushButton*>(QStringLiteral("btCancel"))->isEnabled());
    advanceSeconds(5);
    scope.Step();
    UpdateProgress(QStringLiteral("Datei wird geschrieben"), 0);
    EXPECT_EQ(labelText("laMSG"), QStringLiteral("Wird abgebrochen …"));
    EXPECT_EQ(labelText("laRemaining"), QString());
  }
}

}  // namespace test_progress
