// The modal loop of windows that are no dialogs: it runs until the window closes or is hidden,
// survives a refused close, and does not run at all when the window closed itself while shown.

#include "framework/ui/ModalLoop.h"
#include "tests/framework/ui/WidgetTestSupport.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace test_modal_loop {

// Two switches drive the window from outside: one makes it refuse to close, the other closes it in
// the middle of its own showing.
class LoopWindow : public QWidget {
 public:
  bool refuseClose = false;
  bool closeWhenShown = false;

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (closeWhenShown) close();
  }
  void closeEvent(QCloseEvent* event) override {
    // An accepted close event hides the window, so without the ignore() nothing more is needed; an
    // ignored one leaves it visible.
    if (refuseClose) event->ignore();
  }
};

TEST(ModalLoop, RunsApplicationModalUntilTheWindowCloses) {
  TestApplication();
  LoopWindow window;
  qdl::ModalLoop loop;
  bool runningWhileShown = false;
  // Queued beforehand because Run blocks: the timer can only fire once the loop handles events.
  QTimer::singleShot(0, &window, [&] {
    runningWhileShown = loop.IsRunning() && window.isModal();
    window.close();
  });
  loop.Run(window);
  EXPECT_TRUE(runningWhileShown);
  EXPECT_FALSE(loop.IsRunning());
  EXPECT_FALSE(window.isVisible());
}

TEST(ModalLoop, ARefusedCloseKeepsItRunning) {
  TestApplication();
  LoopWindow window;
  qdl::ModalLoop loop;
  int attempts = 0;
  // A std::function instead of auto, so that the lambda can name itself and queue its next try.
  // Attempt 1 sets refuseClose to true and stays open; attempt 2 sets it to false and closes.
  std::function<void()> tryClose = [&] {
    ++attempts;
    window.refuseClose = attempts < 2;
    window.close();
    if (window.isVisible()) QTimer::singleShot(0, &window, tryClose);
  };
  QTimer::singleShot(0, &window, tryClose);
  loop.Run(window);
  EXPECT_EQ(attempts, 2);
  EXPECT_FALSE(window.isVisible());
}

TEST(ModalLoop, HidingTheWindowOrQuitEndsIt) {
  TestApplication();
  for (const bool hide : {true, false}) {
    LoopWindow window;
    qdl::ModalLoop loop;
    QTimer::singleShot(0, &window, [&] {
      if (hide)
        window.hide();
      else
        loop.Quit();
    });
    loop.Run(window);
    EXPECT_FALSE(loop.IsRunning()) << hide;
    // Quit ends the loop without touching the window, which stays visible; only the hide pass
    // leaves it hidden.
    EXPECT_EQ(window.isVisible(), !hide) << hide;
  }
}

TEST(ModalLoop, AWindowThatClosesWhileShownReturnsAtOnce) {
  TestApplication();
  LoopWindow window;
  qdl::ModalLoop loop;
  // close() now runs inside showEvent, before any queued event, so a loop started regardless would
  // wait for a close that has already happened.
  window.closeWhenShown = true;
  loop.Run(window);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(loop.IsRunning());
  loop.Quit();  // none runs: nothing happens
}

}  // namespace test_modal_loop
