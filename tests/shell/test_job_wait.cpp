// The waits of the program's windows on a server, through the program's start on a database
// reached through a link the test silences, the course list open: a message box opened in a
// wait closes and the wait returns once its call has ended; what the user presses in the
// window that waits is refused at once, the waiting window showing, and never made after the
// wait.

#include "base/PostedCall.h"
#include "base/uMessageDialogs.h"
#include "courses/fKursSearch.h"
#include "framework/ui/JobRunner.h"
#include "framework/ui/uMessageDialogService.h"
#include "platform/sql/SqlError.h"
#include "tests/shell/ProgramRunSupport.h"
#include "tests/support/CountedStops.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace test_job_wait {

using programrun::VisibleWindow;

// The bound of a hang in one case: a box that cannot close, a wait that never returns.
constexpr int kCaseBoundMilliseconds = 30000;
// The waiting window shows by itself after this long.
constexpr qint64 kWaitingWindowAfter = 2000;

QMessageBox* OpenBox() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) return box;
  return nullptr;
}

// The filter field the user types into.
QLineEdit* FilterField(QWidget& list) {
  for (QLineEdit* field : list.findChildren<QLineEdit*>())
    if (field->isVisible() && field->isEnabled() && !field->isReadOnly()) return field;
  return nullptr;
}

class JobWait : public programrun::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    server_ = testsupport::TestServerDatabase::create();
    if (!server_) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    // The program's structure, as the embedded cases have it.
    ASSERT_TRUE(QFile::remove(server_->filePath()));
    ASSERT_TRUE(QFile::copy(startuptest::TemplateDatabase().path(), server_->filePath()));
    proxy_ = std::make_unique<testsupport::SilentProxy>(server_->params().database);
    through_ = server_->params();
    through_->database = proxy_->database();
  }
  void TearDown() override {
    if (proxy_) proxy_->resume();
    qdl::setMessageDialogService(dialogs_);
    ProgramTest::TearDown();
  }

  // Runs the program, opens the course list and, once it shows its rows, runs `drive` at every
  // turn of whichever event loop runs, with the list, until it answers true or the case's
  // bound has passed.
  void WithTheList(const std::function<bool(TfmMain& main, TfmKursSearch& list)>& drive) {
    enum class Step { Open, List, Drive } step = Step::Open;
    QElapsedTimer bound;
    RunProgram(
        [&](TfmMain& main) {
          switch (step) {
            case Step::Open:
              TriggerSoon(main, "AcKurs");
              step = Step::List;
              return false;
            case Step::List: {
              auto* list = qobject_cast<TfmKursSearch*>(VisibleWindow("TfmKursSearch"));
              if (!list || qdl::progressWindow() || qdl::serverWaitWindow()) return false;
              step = Step::Drive;
              bound.start();
              return false;
            }
            case Step::Drive:
              // A progress window's pending events are no wait of the runner's.
              if (qdl::progressWindow()) return false;
              if (bound.hasExpired(kCaseBoundMilliseconds)) {
                ADD_FAILURE()
                    << "the case did not end: a box that does not close, a wait that does "
                       "not return";
                return true;
              }
              auto* list = qobject_cast<TfmKursSearch*>(VisibleWindow("TfmKursSearch"));
              if (!list) {
                ADD_FAILURE() << "the list closed";
                return true;
              }
              return drive(main, *list);
          }
          return true;
        },
        through_);
  }

  std::optional<testsupport::TestServerDatabase> server_;
  std::unique_ptr<testsupport::SilentProxy> proxy_;
  // The server's database through the proxy, as the program opens it.
  std::optional<db::ConnectionParams> through_;
};

// A box opened while a call of the list waits on the silent server: failures that a first wait
// kept, which its handler's second wait is not to show inside it (ninety of them in a box that
// fits the screen: the first five, and how many more), and a box that code outside every window
// opens inside the wait. Each box closes with its button or Escape, and the handler's call
// returns once the server answers.
TEST_F(JobWait, ABoxOpenedInAWaitClosesAndTheWaitReturns) {
  enum class Box { KeptByAFirstWait, OpenedInTheWait };
  const struct {
    const char* name;
    Box box;
    int failures;  // raised in the first wait
    bool escape;   // else its OK button
    const char* text;
  } cases[] = {
      {"a failure kept by a first wait, the handler waiting again", Box::KeptByAFirstWait, 1, false,
       "Während auf die Datenbank gewartet wurde, ist ein Fehler aufgetreten:\nFehler im "
       "Ereignis 1"},
      {"ninety failures kept by a first wait", Box::KeptByAFirstWait, 90, true,
       "Während auf die Datenbank gewartet wurde, ist ein Fehler aufgetreten:\nFehler im "
       "Ereignis 1\nFehler im Ereignis 2\nFehler im Ereignis 3\nFehler im Ereignis 4\nFehler im "
       "Ereignis 5\n… und 85 weitere Fehler."},
      {"a box of code outside every window", Box::OpenedInTheWait, 0, true, "Eine Nachricht"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qdl::setMessageDialogService(std::make_shared<qdl::QtMessageDialogService>());
    // 1: the first call waits, 2: the second, 3: the handler is over.
    int phase = 0;
    bool posted = false;
    bool raised = false;
    bool asked = false;
    std::optional<int> answer;
    QObject outside;  // an object outside every window
    QString boxText;
    std::optional<int> boxInPhase;
    bool boxClosed = false;
    WithTheList([&](TfmMain&, TfmKursSearch& list) {
      if (!posted) {
        posted = true;
        qdl::postCall(&list, [&, form = QPointer<TfmKursSearch>(&list)] {
          proxy_->silence();
          phase = 1;
          form->sbStartFilterClick();
          if (c.box == Box::KeptByAFirstWait) {
            proxy_->silence();
            phase = 2;
            form->sbStartFilterClick();
          }
          phase = 3;
        });
        return false;
      }
      if (QMessageBox* box = OpenBox()) {
        if (boxInPhase) return false;  // pressed already: it is to close
        boxInPhase = phase;
        boxText = box->text();
        if (c.escape)
          QTest::keyClick(box, Qt::Key_Escape);
        else
          box->button(QMessageBox::Ok)->click();
        return false;
      }
      if (boxInPhase) boxClosed = true;
      if (phase == 1 && c.box == Box::KeptByAFirstWait && !raised) {
        raised = true;  // what qdl::Application does with a handler's failure
        for (int failure = 1; failure <= c.failures; ++failure)
          qdl::handlerFailed(std::make_exception_ptr(
              std::runtime_error("Fehler im Ereignis " + std::to_string(failure))));
      }
      if (phase == 1 && c.box == Box::OpenedInTheWait && !asked) {
        asked = true;
        // Its own turn of the loop, so that this driver goes on inside the box.
        qdl::postCall(&outside, [&] {
          answer =
              qdl::messageDlg(QString::fromUtf8(c.text), qdl::MsgDlgType::mtInformation, qdl::mbOK);
        });
      }
      if ((phase == 1 && (raised || answer)) || phase == 2) proxy_->resume();
      return phase == 3 && boxClosed;
    });
    EXPECT_EQ(phase, 3) << "the handler's call did not return";
    EXPECT_EQ(boxText, QString::fromUtf8(c.text));
    EXPECT_TRUE(boxClosed) << "the box did not close";
    if (c.box == Box::KeptByAFirstWait) {
      EXPECT_EQ(boxInPhase, 3) << "the box opened inside the handler's second wait";
    } else {
      EXPECT_EQ(answer, qdl::mrOk);
    }
    qdl::setMessageDialogService(dialogs_);
  }
}

// What the user presses in the list while its reload waits on the silent server, in the first
// two seconds or with the waiting window up: a click on "Neu", keys in a filter field, the main
// window's close box. Each is refused at once: the waiting window shows (in the first two seconds
// too, not only after them), and nothing of it is made after the wait: no edit window opens, the
// field keeps its text, the program runs on.
TEST_F(JobWait, WhatIsPressedInAWaitIsRefusedAtOnceAndNotMadeAfterTheWait) {
  enum class Press { ClickNew, Keys, CloseBox };
  const struct {
    const char* name;
    Press press;
    bool waitingWindowUp;  // else in the first two seconds
  } cases[] = {
      {"a click on Neu in the first two seconds", Press::ClickNew, false},
      {"a click on Neu with the waiting window up", Press::ClickNew, true},
      {"keys in the first two seconds", Press::Keys, false},
      {"keys with the waiting window up", Press::Keys, true},
      {"the close box in the first two seconds", Press::CloseBox, false},
      {"the close box with the waiting window up", Press::CloseBox, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool posted = false;
    bool waiting = false;  // the list's reload runs
    bool reloaded = false;
    QElapsedTimer waited;
    std::optional<qint64> pressedAt;
    std::optional<qint64> windowAt;
    QString typedBefore;
    QString typedMeanwhile;
    std::optional<QString> typedAfter;
    bool editOpened = false;
    bool markerPosted = false;
    bool settled = false;
    WithTheList([&](TfmMain& main, TfmKursSearch& list) {
      if (!posted) {
        posted = true;
        qdl::postCall(&list, [&, form = QPointer<TfmKursSearch>(&list)] {
          proxy_->silence();
          waited.start();
          waiting = true;
          form->sbStartFilterClick();
          waiting = false;
          reloaded = true;
        });
        return false;
      }
      QLineEdit* field = FilterField(list);
      if (waiting && !pressedAt) {
        if (c.waitingWindowUp && !qdl::serverWaitWindow()) return false;
        pressedAt = waited.elapsed();
        switch (c.press) {
          case Press::ClickNew:
            QTest::mouseClick(list.sbNew, Qt::LeftButton);
            break;
          case Press::Keys:
            if (!field) {
              ADD_FAILURE() << "no filter field";
              return true;
            }
            typedBefore = field->text();
            QTest::keyClicks(field, QStringLiteral("12"));
            typedMeanwhile = field->text();
            break;
          case Press::CloseBox: {
            QCloseEvent close;  // as the window system sends it
            QCoreApplication::sendEvent(main.windowHandle(), &close);
            break;
          }
        }
        return false;
      }
      if (waiting && !windowAt && qdl::serverWaitWindow()) {
        windowAt = waited.elapsed();
        proxy_->resume();
      }
      editOpened = editOpened || VisibleWindow("TfmKursEdit") != nullptr;
      if (!reloaded) return false;
      if (!markerPosted) {
        // After whatever the wait made afterwards.
        markerPosted = true;
        qdl::postCall(&main, [&] { settled = true; });
        return false;
      }
      if (!settled) return false;
      typedAfter = field ? field->text() : QString();
      return true;
    });
    ASSERT_TRUE(pressedAt.has_value()) << "the reload did not wait";
    EXPECT_TRUE(settled) << "the program ended after the wait";
    ASSERT_TRUE(windowAt.has_value()) << "no waiting window";
    if (!c.waitingWindowUp) {
      EXPECT_LT(*pressedAt, kWaitingWindowAfter);
      EXPECT_LT(*windowAt, kWaitingWindowAfter) << "the waiting window showed only after 2 s";
    }
    EXPECT_FALSE(editOpened) << "the click was made";
    if (c.press == Press::Keys) {
      EXPECT_EQ(typedMeanwhile, typedBefore) << "the keys were typed in the wait";
      EXPECT_EQ(typedAfter, typedBefore) << "the keys were typed after the wait";
    }
  }
}

// The program ending while the list's reload waits on the silent server (its waiting window up)
// stops the call: its attachment is cancelled once, and the program ends at the step that
// follows an unanswered cancel (the end of the link), not at the call's bound.
TEST_F(JobWait, TheProgramsEndDuringAWaitStopsItsCall) {
  testsupport::CountedStops stops;
  bool posted = false;
  bool waiting = false;
  bool endedInTheWait = false;
  QString told;
  const QDeadlineTimer hang(std::chrono::seconds(30));  // the call's bound is over a minute
  WithTheList([&](TfmMain&, TfmKursSearch& list) {
    if (!posted) {
      posted = true;
      qdl::postCall(&list, [&, form = QPointer<TfmKursSearch>(&list)] {
        proxy_->silence();
        waiting = true;
        try {
          form->sbStartFilterClick();
        } catch (const db::SqlError& error) {
          told = error.message();
        }
        waiting = false;
      });
      return false;
    }
    // Inside the runner's wait for certain.
    endedInTheWait = waiting && qdl::serverWaitWindow() != nullptr;
    return endedInTheWait;  // the program ends
  });
  EXPECT_TRUE(endedInTheWait);
  EXPECT_EQ(told, QStringLiteral("Der Vorgang wurde abgebrochen."));
  EXPECT_FALSE(hang.hasExpired()) << "the program's end waited for the call's bound";
  const std::map<std::uintptr_t, int> cancels = stops.Cancels();
  ASSERT_EQ(cancels.size(), 1U) << "the attachments cancelled";
  EXPECT_EQ(cancels.begin()->second, 1);
}

}  // namespace test_job_wait
