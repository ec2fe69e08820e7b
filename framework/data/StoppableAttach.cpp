#include "framework/data/StoppableAttach.h"

#include "framework/data/DetachedThreads.h"
#include "framework/data/ReaderAccount.h"
#include "framework/sql/uOpenErrorText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace stoppableattach {

// An attach that ends sooner (always, embedded) runs no events.
constexpr std::chrono::milliseconds kQuiet(50);
constexpr int kPollMilliseconds = 20;
// How long the program's end waits for attaches that were left to end by themselves.
constexpr std::chrono::seconds kEndWait(3);

struct Attach {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool abandoned = false;
  std::unique_ptr<db::Connection> connection;
  std::exception_ptr failure;
};

// The attach runs detached (or on the home's thread): a window that stops waiting leaves it to
// end by itself.
void start(const std::shared_ptr<Attach>& state,
           const std::function<std::unique_ptr<db::Connection>()>& open, db::CallHome* home) {
  auto attach = [state, open] {
    std::unique_ptr<db::Connection> connection;
    std::exception_ptr failure;
    try {
      connection = open();
    } catch (...) {
      failure = std::current_exception();
    }
    {
      const std::lock_guard lock(state->mutex);
      state->done = true;
      if (!state->abandoned) {
        state->connection = std::move(connection);
        state->failure = failure;
      }
    }
    state->changed.notify_all();
    connection.reset();  // left by its caller: closed here
  };
  if (home)
    home->Post(attach);
  else
    qdl::runDetached(attach, kEndWait);
}

// Waits until the attach is done or the stop is requested, with the events of the
// application's thread going once the attach takes longer than a moment.
void wait(Attach& state, const std::stop_token& stop) {
  const auto over = [&] { return state.done || stop.stop_requested(); };
  {
    std::unique_lock lock(state.mutex);
    if (state.changed.wait_for(lock, kQuiet, over)) return;
  }
  const QCoreApplication* application = QCoreApplication::instance();
  if (application && QThread::currentThread() == application->thread()) {
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMilliseconds);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      const std::lock_guard lock(state.mutex);
      if (over()) loop.quit();
    });
    poll.start();
    loop.exec();
  }
  // Off the application's thread, or a loop ended from outside (the program quits).
  const std::stop_callback wake(stop, [&state] {
    const std::lock_guard lock(state.mutex);
    state.changed.notify_all();
  });
  std::unique_lock lock(state.mutex);
  state.changed.wait(lock, over);
}

}  // namespace stoppableattach

namespace qdl {

db::ConnectionParams withBoundedConnect(db::ConnectionParams params) {
  if (params.connectTimeoutSeconds <= 0) params.connectTimeoutSeconds = kReadingConnectSeconds;
  return params;
}

std::unique_ptr<db::Connection> attachStoppable(
    const std::function<std::unique_ptr<db::Connection>()>& open, const QString& database,
    std::stop_token stop, db::CallHome* home) {
  const auto state = std::make_shared<stoppableattach::Attach>();
  stoppableattach::start(state, open, home);
  stoppableattach::wait(*state, stop);
  std::unique_lock lock(state->mutex);
  if (!state->done) {
    state->abandoned = true;
    throw db::SqlError(QStringLiteral("Die Verbindung zur Datenbank wurde abgebrochen."),
                       db::ErrorKind::Cancelled);
  }
  lock.unlock();
  if (home) home->Settle();  // a moment: the attach has handed its connection over
  lock.lock();
  if (state->failure) {
    try {
      std::rethrow_exception(state->failure);
    } catch (const ReaderAccountError&) {
      throw;  // says all there is already
    } catch (const db::SqlError& error) {
      throw db::SqlError(openErrorText(database, error), error.kind(), error.codes(),
                         error.sqlCode(), error.statement());
    }
  }
  return std::move(state->connection);
}

void disposeCallHome(std::unique_ptr<db::CallHome> home, std::function<void()> last) {
  // runDetached keeps its work copyable.
  std::shared_ptr<db::CallHome> left(std::move(home));
  runDetached(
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
