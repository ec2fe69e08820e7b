#pragma once
// The program run as its start runs it, with the services of its windows installed: a test
// drives it from the turns of whichever event loop runs once the main window shows.

#include "base/CancellableWork.h"
#include "framework/ui/fProgress.h"
#include "platform/grid/GridLayout.h"
#include "shell/fMain.h"
#include "shell/uWindowServices.h"
#include "tests/shell/StartupTestSupport.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace programrun {

// The window that the program shows on top and would wait in for somebody at the screen.
inline QWidget* VisibleWindow(const char* className) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->inherits(className)) return widget;
  return nullptr;
}

// The rows selected in `view`, by their place.
inline std::vector<int> Marked(const QAbstractItemView& view) {
  std::vector<int> rows;
  for (const QModelIndex& index : view.selectionModel()->selectedRows())
    rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

class ProgramTest : public startuptest::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    qdl::installWindowServices();
    // Qt's message boxes would wait for an answer; the recording service gives it.
    qdl::setMessageDialogService(dialogs_);
  }
  void TearDown() override {
    qdl::uninstallProgressWindows();
    qdl::setCancellableRunner({});
    qdl::setCancellableWaiter({});
    grid::setLayoutSettingsList({});
    StartupTest::TearDown();
  }

  // Runs the program as its start does; once the main window shows, `drive` is called at every
  // turn of whichever event loop runs (the main window's, a dialog's, the progress window's
  // pending messages) until it answers true, and the program then ends. With `server`, the
  // program works on that database as a seat of a server does (named on its command line).
  int RunProgram(const std::function<bool(TfmMain&)>& drive,
                 std::optional<db::ConnectionParams> server = std::nullopt) {
    QTimer driver;
    driver.setInterval(0);
    const QDeadlineTimer deadline(120000);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      auto* main = qobject_cast<TfmMain*>(VisibleWindow("TfmMain"));
      if (!main) return;
      if (deadline.hasExpired()) {
        ADD_FAILURE() << "the program did not get there within two minutes";
      } else if (!drive(*main)) {
        return;
      }
      driver.stop();
      QCoreApplication::quit();  // ends the loops of open dialogs too
    });
    driver.start();
    qdl::ProgramStart start;
    start.database = std::move(server);
    start.prepareDataModule = [this](TdmDaten& dataModule) { Prepare(dataModule); };
    const int exitCode = qdl::runProgram(start);
    // The program's process would end here: what its run posted last (a quit made again after
    // a wait among it) must not run in the next case of this process.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::removePostedEvents(nullptr);
    return exitCode;
  }

  // A main-window action run from an event loop turn of its own, so that the driver goes on
  // inside the modal dialog it may open.
  static void TriggerSoon(TfmMain& main, const char* action) {
    QAction* found = main.FindAction(QString::fromLatin1(action));
    ASSERT_NE(found, nullptr) << action;
    QTimer::singleShot(0, found, &QAction::trigger);
  }
};

}  // namespace programrun
