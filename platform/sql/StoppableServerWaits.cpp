#include "platform/sql/StoppableServerWaits.h"

#include "platform/sql/DetachedThreads.h"
#include "platform/sql/FbConnection_p.h"
#include "platform/sql/MisuseTexts_p.h"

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
// How long each side of a hand-over spins for the other before it sleeps.
constexpr std::chrono::microseconds kSpin(200);
// How long the program's end waits for calls that were left to end by themselves.
constexpr std::chrono::seconds kLeftCallEndWait(3);

}  // namespace

// One thread for every call of the object's lifetime, handed one call at a time. A call that
// answers at once must cost next to nothing: each side first spins a moment for the other
// before it sleeps, so that calls in close succession cost no wake-up of a sleeping thread.
class StoppableServerWaits::Helper {
 public:
  Helper() : thread_([this] { Serve(); }) {}
  ~Helper() {
    {
      const std::lock_guard lock(mutex_);
      ending_.store(true);
    }
    changed_.notify_all();
    thread_.join();
  }

  void Start(const std::function<void()>& call) {
    failure_ = nullptr;
    done_.store(false);
    call_.store(&call);
    WakeIf(serverSleeps_);
  }
  bool WaitFor(std::chrono::milliseconds time) {
    if (SpinFor([this] { return done_.load(); })) return true;
    std::unique_lock lock(mutex_);
    callerSleeps_.store(true);
    const bool done = changed_.wait_for(lock, time, [this] { return done_.load(); });
    callerSleeps_.store(false);
    return done;
  }
  bool Done() const { return done_.load(); }
  // Once Done().
  std::exception_ptr Failure() const { return failure_; }

 private:
  template <class Ready>
  static bool SpinFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (!ready()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::yield();
    }
    return true;
  }
  // A flag set under the lock before its sleeper looks once more: either that look sees what
  // was stored before this, or this sees the flag and wakes it.
  void WakeIf(const std::atomic<bool>& sleeps) {
    if (!sleeps.load()) return;
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
  }

  void Serve() {
    for (;;) {
      const std::function<void()>* call = nullptr;
      const auto take = [&] { return (call = call_.exchange(nullptr)) != nullptr || ending_; };
      if (!SpinFor(take)) {
        std::unique_lock lock(mutex_);
        serverSleeps_.store(true);
        changed_.wait(lock, take);
        serverSleeps_.store(false);
      }
      if (!call) return;  // ending
      try {
        (*call)();
      } catch (...) {
        failure_ = std::current_exception();
      }
      done_.store(true);
      WakeIf(callerSleeps_);
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<const std::function<void()>*> call_ = nullptr;
  std::atomic<bool> done_ = true;
  std::atomic<bool> ending_ = false;
  std::atomic<bool> serverSleeps_ = false;
  std::atomic<bool> callerSleeps_ = false;
  std::exception_ptr failure_;  // handed over with done_
  std::thread thread_;
};

namespace {

// The helper of the thread's last object, kept for its next: a thread that makes one object per
// call (a bounded call per booking) starts no thread per call.
thread_local std::unique_ptr<StoppableServerWaits::Helper> spareHelper;

// The connections a CallHome serves, and its helper. Looked up once per object, which is made per
// bounded call: a few entries at most.
std::mutex homesMutex;
std::vector<std::pair<const Connection*, StoppableServerWaits::Helper*>> homes;

}  // namespace

CallHome::CallHome() : helper_(std::make_unique<StoppableServerWaits::Helper>()) {}

CallHome::~CallHome() {
  const std::lock_guard lock(homesMutex);
  std::erase_if(homes, [this](const auto& home) { return home.second == helper_.get(); });
}

void CallHome::Serve(const Connection& connection) {
  const std::lock_guard lock(homesMutex);
  homes.emplace_back(&connection, helper_.get());
}

void CallHome::Post(std::function<void()> work) {
  // The work running still uses what it was given.
  if (!helper_->Done()) throw SqlError(busyElsewhereText(), ErrorKind::Busy);
  posted_ = std::move(work);
  helper_->Start(posted_);
}

StoppableServerWaits::Helper* CallHome::helperFor(const Connection& connection) {
  const std::lock_guard lock(homesMutex);
  for (const auto& [served, helper] : homes)
    if (served == &connection) return helper;
  return nullptr;
}

StoppableServerWaits::StoppableServerWaits(Connection& connection, std::stop_token stop,
                                           std::function<void()> meanwhile)
    : stop_(std::move(stop)),
      meanwhile_(std::move(meanwhile)),
      outer_(currentWaits),
      home_(CallHome::helperFor(connection)) {
  if (const auto* firebird = dynamic_cast<const FbConnection*>(&connection))
    session_ = firebird->session();
  currentWaits = this;
}

StoppableServerWaits::~StoppableServerWaits() {
  currentWaits = outer_;
  if (helper_ && !running_ && !spareHelper) spareHelper = std::move(helper_);
  helper_.reset();
  for (const std::function<void()>& settle : settles_) settle();
}

bool StoppableServerWaits::Cancelled() const { return cancelled_; }

StoppableServerWaits* StoppableServerWaits::current() { return currentWaits; }

namespace {

// The waiter of the thread of the program's windows.
thread_local CallWaiter callWaiter;

// Once a call has run a moment: the waiter, where the thread has one, waits with its events;
// then (without one, or where it raised or gave up as the program quits) the thread waits here,
// still looking. No way out of here leaves the call running. `waitAMoment` waits up to the time
// it is given and tells whether the call is done.
template <class WaitAMoment>
void waitFor(WaitingCall& waiting, WaitAMoment waitAMoment) {
  if (callWaiter) {
    try {
      callWaiter(waiting);
    } catch (...) {
      // A waiter shows what the events raised itself; nothing of it leaves a call running.
    }
  }
  while (!waitAMoment(std::chrono::milliseconds(kPollMilliseconds))) waiting.Look();
}

void waitFor(StoppableServerWaits::Helper& helper, WaitingCall& waiting) {
  waitFor(waiting, [&helper](std::chrono::milliseconds time) { return helper.WaitFor(time); });
}

// A reading's or a posting's call: its own stop token ends it.
class TokenCall final : public WaitingCall {
 public:
  TokenCall(const StoppableServerWaits::Helper& helper, std::function<void()> look)
      : helper_(helper), look_(std::move(look)) {}
  bool Done() const override { return helper_.Done(); }
  void Stop() override {}
  void Look() override { look_(); }
  QString Server() const override { return {}; }

 private:
  const StoppableServerWaits::Helper& helper_;
  std::function<void()> look_;
};

// A call of the program's windows on a server: the operator's stop steps its bound down.
class WindowCall final : public WaitingCall {
 public:
  WindowCall(const StoppableServerWaits::Helper& helper, const std::function<void()>& stop,
             QString server)
      : helper_(helper), stop_(stop), server_(std::move(server)) {}
  bool Done() const override { return helper_.Done(); }
  void Stop() override {
    if (!std::exchange(stopped_, true)) stop_();
  }
  void Look() override {}
  QString Server() const override { return server_; }

 private:
  const StoppableServerWaits::Helper& helper_;
  const std::function<void()>& stop_;
  QString server_;
  bool stopped_ = false;
};

}  // namespace

void StoppableServerWaits::Run(const std::function<void()>& call,
                               const std::function<void()>& cancel, std::function<void()> settle) {
  // Reached from the events run while the helper works: the helper holds the attachment, and
  // waiting here for it would keep "Abbrechen" from ever being taken.
  if (running_) throw SqlError(stillWaitingText(), ErrorKind::Busy);
  // The home's call that runs meanwhile is the task's, whose link this is.
  if (home_ && !home_->Done()) throw SqlError(busyElsewhereText(), ErrorKind::Misuse);
  Helper& helper = this->helper();
  running_ = true;
  helper.Start(call);
  if (!helper.WaitFor(kQuiet)) {
    bool stopped = false;
    TokenCall waiting(helper, [&] {
      if (meanwhile_ && !stopped) meanwhile_();
      if (stopped || !stop_.stop_requested()) return;
      stopped = cancelled_ = true;
      cancel();
      settles_.push_back(settle);
    });
    waitFor(helper, waiting);
  }
  running_ = false;
  if (std::exception_ptr failure = helper.Failure()) std::rethrow_exception(failure);
}

void CallHome::Settle() {
  if (helper_->WaitFor(kQuiet)) return;
  TokenCall waiting(*helper_, [] {});
  waitFor(*helper_, waiting);
}

void CallHome::Run(const std::function<void()>& work) {
  if (!helper_->Done()) throw SqlError(busyElsewhereText(), ErrorKind::Busy);
  helper_->Start(work);
  Settle();
  if (std::exception_ptr failure = helper_->Failure()) std::rethrow_exception(failure);
}

namespace {

// A helper per nested wait: the events of one wait may make a call on another connection,
// which waits in turn.
thread_local std::vector<std::unique_ptr<StoppableServerWaits::Helper>> windowHelpers;
thread_local std::size_t windowWaitDepth = 0;

}  // namespace

void setCallWaiter(CallWaiter waiter) { callWaiter = std::move(waiter); }

bool StoppableServerWaits::InWindow() { return static_cast<bool>(callWaiter); }

void StoppableServerWaits::RunInWindow(const std::function<void()>& call,
                                       const std::function<void()>& stop, const QString& server) {
  if (windowHelpers.size() <= windowWaitDepth) windowHelpers.push_back(std::make_unique<Helper>());
  Helper& helper = *windowHelpers[windowWaitDepth];
  ++windowWaitDepth;
  struct Leave {
    ~Leave() { --windowWaitDepth; }
  } leave;
  helper.Start(call);
  if (!helper.WaitFor(kQuiet)) {
    WindowCall waiting(helper, stop, server);
    waitFor(helper, waiting);
  }
  if (std::exception_ptr failure = helper.Failure()) std::rethrow_exception(failure);
}

// Shared by the call and its caller, which may go first.
class LeavableCall final : public WaitingCall {
 public:
  LeavableCall(std::stop_token stop, QString server)
      : stop_(std::move(stop)), server_(std::move(server)) {}
  bool Done() const override {
    const std::lock_guard lock(mutex_);
    return done_ || left_;
  }
  void Stop() override { Leave(); }
  void Look() override {
    if (stop_.stop_requested()) Leave();
  }
  QString Server() const override { return server_; }

  bool HandOver(const std::function<void()>& give) {
    {
      const std::lock_guard lock(mutex_);
      if (left_) return false;
      give();
      done_ = true;
    }
    changed_.notify_all();
    return true;
  }
  bool WaitFor(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, time, [this] { return done_ || left_; });
  }
  // Once the wait is over: whether the outcome came; else the call is left from now on.
  bool Ended() {
    Leave();
    const std::lock_guard lock(mutex_);
    return done_;
  }

 private:
  void Leave() {
    const std::lock_guard lock(mutex_);
    if (!done_) left_ = true;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  bool left_ = false;
  std::stop_token stop_;
  QString server_;
};

bool handOver(LeavableCall& call, const std::function<void()>& give) { return call.HandOver(give); }

bool runLeavable(std::function<void(LeavableCall&)> call, const std::stop_token& stop,
                 const QString& server, CallHome* home) {
  if (stop.stop_requested()) return false;
  auto waiting = std::make_shared<LeavableCall>(stop, server);
  auto work = [waiting, call = std::move(call)] { call(*waiting); };
  if (home)
    home->Post(std::move(work));
  else
    runDetached(std::move(work), kLeftCallEndWait);
  if (!waiting->WaitFor(kQuiet))
    waitFor(*waiting,
            [&waiting](std::chrono::milliseconds time) { return waiting->WaitFor(time); });
  return waiting->Ended();
}

StoppableServerWaits::Helper& StoppableServerWaits::helper() {
  if (home_) return *home_;
  if (!helper_) helper_ = spareHelper ? std::move(spareHelper) : std::make_unique<Helper>();
  return *helper_;
}

}  // namespace db
