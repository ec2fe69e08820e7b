#include "platform/sql/StoppableServerWaits.h"

#include "platform/sql/FbConnection_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace db {
namespace {

thread_local StoppableServerWaits* currentWaits = nullptr;

// A call that ends sooner runs no events: a look-up per row would otherwise run them per row.
constexpr std::chrono::milliseconds kQuiet(50);
// How often the waiting thread looks for the end of the call and for a stop.
constexpr int kPollMilliseconds = 20;

}  // namespace

// One thread for every call of the object's lifetime, handed one call at a time.
class StoppableServerWaits::Helper {
 public:
  Helper() : thread_([this] { Serve(); }) {}
  ~Helper() {
    {
      const std::lock_guard lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void Start(const std::function<void()>& call) {
    {
      const std::lock_guard lock(mutex_);
      call_ = &call;
      done_ = false;
      failure_ = nullptr;
    }
    changed_.notify_all();
  }
  bool WaitFor(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, time, [this] { return done_; });
  }
  bool Done() {
    const std::lock_guard lock(mutex_);
    return done_;
  }
  std::exception_ptr Failure() {
    const std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return ending_ || call_ != nullptr; });
      if (ending_) return;
      const std::function<void()>* call = std::exchange(call_, nullptr);
      lock.unlock();
      std::exception_ptr failure;
      try {
        (*call)();
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      failure_ = failure;
      done_ = true;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void()>* call_ = nullptr;
  bool done_ = true;
  bool ending_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

StoppableServerWaits::StoppableServerWaits(Connection& connection, std::stop_token stop,
                                           std::function<void()> meanwhile)
    : stop_(std::move(stop)), meanwhile_(std::move(meanwhile)), outer_(currentWaits) {
  if (const auto* firebird = dynamic_cast<const FbConnection*>(&connection))
    session_ = firebird->session();
  currentWaits = this;
}

StoppableServerWaits::~StoppableServerWaits() {
  currentWaits = outer_;
  helper_.reset();
  for (const std::function<void()>& settle : settles_) settle();
}

bool StoppableServerWaits::Cancelled() const { return cancelled_; }

StoppableServerWaits* StoppableServerWaits::current() { return currentWaits; }

void StoppableServerWaits::Run(const std::function<void()>& call,
                               const std::function<void()>& cancel, std::function<void()> settle) {
  // Reached from the events run while the helper works: the helper holds the attachment, and
  // waiting here for it would keep "Abbrechen" from ever being taken.
  if (running_)
    throw SqlError(QStringLiteral("The connection is busy with a stoppable read"),
                   ErrorKind::Misuse);
  if (!helper_) helper_ = std::make_unique<Helper>();
  running_ = true;
  helper_->Start(call);
  if (!helper_->WaitFor(kQuiet)) {
    bool stopped = false;
    const auto stopIfRequested = [&] {
      if (meanwhile_ && !stopped) meanwhile_();
      if (stopped || !stop_.stop_requested()) return;
      stopped = cancelled_ = true;
      cancel();
      settles_.push_back(settle);
    };
    if (QCoreApplication::instance()) {
      QEventLoop loop;
      QTimer poll;
      poll.setInterval(kPollMilliseconds);
      QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (helper_->Done())
          loop.quit();
        else
          stopIfRequested();
      });
      poll.start();
      loop.exec();
    }
    // Without an event loop, or when one was ended from outside (the program quits), this
    // thread waits here, still taking the stop.
    while (!helper_->WaitFor(std::chrono::milliseconds(kPollMilliseconds))) stopIfRequested();
  }
  running_ = false;
  if (std::exception_ptr failure = helper_->Failure()) std::rethrow_exception(failure);
}

}  // namespace db
