// SIGTERM and SIGINT as requests to end the program, with the Firebird client's own handlers
// installed after ours.

#include "shell/TerminationSignals.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace test_termination_signals {

// Each signal reaches the callback once, on the GUI thread, although the client's handlers came
// at the first attachment after ours; and the engine stays up for the orderly end (by itself the
// client would shut it down).
TEST(TerminationSignals, EachSignalRequestsTheEndOnceAndTheEngineStaysUp) {
  shelltest::TestApplication();
  QEventLoop loop;
  int calls = 0;
  bool onGuiThread = true;
  qdl::watchTerminationSignals([&] {
    ++calls;
    onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    loop.quit();
  });
  testsupport::TestDatabase database;
  auto connection = database.connect();

  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const int before = calls;
    std::raise(signal);
    QTimer hang;  // only the bound of a hang
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    hang.start(60000);
    ASSERT_EQ(loop.exec(), 0) << "the signal never reached the callback";
    EXPECT_EQ(calls, before + 1);
  }
  EXPECT_TRUE(onGuiThread);

  auto statement = connection->prepare(QStringLiteral("select 1 from rdb$database"));
  statement->open();
  ASSERT_TRUE(statement->next());
  EXPECT_EQ(statement->value(0).toInt(), 1);
}

}  // namespace test_termination_signals
