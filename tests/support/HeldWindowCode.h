#pragma once
// A window of the program's kind (it goes when closed) with code of its own waiting to run: a
// timer, a call posted to it, and its close once the test asks for it. While the flag the test
// gives is set (the windows' thread waits), none of it may run; once it is over, the call and
// the close run.

#include "base/PostedCall.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace testsupport {

class HeldWindowCode {
 public:
  explicit HeldWindowCode(const bool& waiting) : waiting_(waiting) {
    window_ = new Window([this] {
      closed_ = true;
      closedMeanwhile_ = closedMeanwhile_ || waiting_;
    });
    window_->show();
    auto* timer = new QTimer(window_);
    QObject::connect(timer, &QTimer::timeout, [this] { ticksMeanwhile_ += waiting_ ? 1 : 0; });
    timer->start(10);
    qdl::postCall(window_, [this] {
      called_ = true;
      calledMeanwhile_ = calledMeanwhile_ || waiting_;
    });
  }
  ~HeldWindowCode() { delete window_.data(); }
  HeldWindowCode(const HeldWindowCode&) = delete;
  HeldWindowCode& operator=(const HeldWindowCode&) = delete;

  // The operator closes the window now.
  void Close() {
    if (window_) window_->close();
  }
  // The window system asks the window to close, at the next turn of the events.
  void CloseLater() {
    if (window_) QCoreApplication::postEvent(window_, new QCloseEvent);
  }

  // Nothing of the window's ran while the test waited; its call and its close run afterwards.
  void ExpectHeldMeanwhileAndRunAfter() {
    EXPECT_EQ(ticksMeanwhile_, 0);
    EXPECT_FALSE(calledMeanwhile_);
    EXPECT_FALSE(closedMeanwhile_);
    EXPECT_FALSE(window_.isNull()) << "the window went while it waited";
    for (int turn = 0; turn < 3 && !(called_ && closed_); ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(called_) << "the posted call was dropped";
    EXPECT_TRUE(closed_) << "the close was dropped";
  }

 private:
  class Window final : public QWidget {
   public:
    explicit Window(std::function<void()> closing) : closing_(std::move(closing)) {
      setAttribute(Qt::WA_DeleteOnClose);
    }

   protected:
    void closeEvent(QCloseEvent* event) override {
      closing_();
      QWidget::closeEvent(event);
    }

   private:
    std::function<void()> closing_;
  };

  const bool& waiting_;
  QPointer<Window> window_;
  int ticksMeanwhile_ = 0;
  bool calledMeanwhile_ = false;
  bool closedMeanwhile_ = false;
  bool called_ = false;
  bool closed_ = false;
};

}  // namespace testsupport
