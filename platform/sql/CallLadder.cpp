#include "platform/sql/CallLadder.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace db {

namespace {

// How often the watchdog looks while a call is in flight: a bound passes at most this late.
constexpr std::chrono::milliseconds kLook(100);

// Time let pass by tests.
std::atomic<std::int64_t> passed = 0;

std::int64_t steadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
             .count() +
         passed.load();
}

std::int64_t nanos(std::chrono::milliseconds time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time).count();
}

}  // namespace

// The one thread that takes the ladders' steps. It sleeps without end while no call is in
// flight, and a flight wakes it only then: calls that follow each other closely cost no wake
// each.
class CallWatchdog {
 public:
  // Never destroyed: ladders of objects that go at the program's end may still use it.
  static CallWatchdog& instance() {
    static auto* watchdog = new CallWatchdog;
    return *watchdog;
  }

  void Add(CallLadder* ladder) {
    const std::lock_guard lock(mutex_);
    ladders_.push_back(ladder);
  }
  // Once it returns, no step of the ladder runs.
  void Remove(CallLadder* ladder) {
    const std::lock_guard lock(mutex_);
    ladders_.erase(std::remove(ladders_.begin(), ladders_.end(), ladder), ladders_.end());
  }
  // A flight began, or the stop fired a cancel.
  void Wake() {
    if (!idle_.load()) return;
    {
      const std::lock_guard lock(mutex_);
      woken_ = true;
    }
    changed_.notify_one();
  }
  void LookNow() {
    const std::lock_guard lock(mutex_);
    LookAll();
  }
  // Runs `step` under the watchdog's lock, so that it meets no Remove halfway.
  template <class Step>
  void Locked(Step&& step) {
    const std::lock_guard lock(mutex_);
    step();
  }

 private:
  CallWatchdog() { std::thread([this] { Run(); }).detach(); }

  bool LookAll() {
    const std::int64_t now = steadyNow();
    bool busy = false;
    for (CallLadder* ladder : ladders_) busy = ladder->Look(now) || busy;
    return busy;
  }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!LookAll()) {
        // Idle first, then a last look: a flight that began meanwhile either is seen here or
        // sees the idle flag and wakes us.
        idle_.store(true);
        if (!LookAll()) {
          changed_.wait(lock, [this] { return woken_; });
          woken_ = false;
        }
        idle_.store(false);
        continue;
      }
      changed_.wait_for(lock, kLook);
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<CallLadder*> ladders_;
  std::atomic<bool> idle_ = false;
  bool woken_ = false;
};

CallLadder::CallLadder(Steps steps, std::chrono::milliseconds bound, std::stop_token stop)
    : steps_(std::move(steps)), boundMs_(bound.count()) {
  CallWatchdog::instance().Add(this);
  if (stop.stop_possible())
    onStop_.emplace(std::move(stop), std::function<void()>([this] {
                      stopped_.store(true);
                      // A call in flight is cancelled now; one made later once the watchdog
                      // sees it, so that a call that answers at once still runs.
                      CallWatchdog& watchdog = CallWatchdog::instance();
                      watchdog.Locked([this] {
                        if (since_.load() != 0) FireCancel(steadyNow());
                      });
                      watchdog.Wake();
                    }));
}

CallLadder::~CallLadder() {
  onStop_.reset();
  CallWatchdog::instance().Remove(this);
}

void CallLadder::PassTime(std::chrono::milliseconds time) {
  passed += nanos(time);
  CallWatchdog::instance().LookNow();
}

void CallLadder::Begin() noexcept {
  if (depth_++ > 0) return;
  since_.store(steadyNow());
  CallWatchdog::instance().Wake();
}

bool CallLadder::End() noexcept {
  if (depth_ == 0 || --depth_ > 0) return false;
  since_.store(0);
  // Under the watchdog's lock: a step that is due now runs before or not at all.
  bool fired = false;
  CallWatchdog::instance().Locked([&] {
    fired = stage_.exchange(0) != 0;
    if (fired) asideGaveUp_ = std::make_shared<std::atomic<bool>>(false);
  });
  return fired;
}

void CallLadder::FireCancel(std::int64_t now) {
  if (stage_.load() != 0) return;
  stage_.store(1);
  firedAt_.store(now);
  if (steps_.cancel) steps_.cancel();
}

bool CallLadder::Look(std::int64_t now) {
  const std::int64_t since = since_.load();
  if (since == 0) return false;
  const int stage = stage_.load();
  if (stage == 0) {
    const std::int64_t bound = boundMs_.load();
    if (stopped_.load() || (bound > 0 && now - since >= nanos(std::chrono::milliseconds(bound))))
      FireCancel(now);
    return true;
  }
  if (stage == 3 || !steps_.abort) return true;
  const std::int64_t fired = now - firedAt_.load();
  if (stage == 1 && steps_.aside && fired >= nanos(steps_.asideAfter)) {
    stage_.store(2);
    steps_.aside([gaveUp = asideGaveUp_] {
      gaveUp->store(true);
      CallWatchdog::instance().Wake();
    });
    return true;
  }
  if (fired >= nanos(steps_.abortAfter) || asideGaveUp_->load()) {
    stage_.store(3);
    steps_.abort();
  }
  return true;
}

namespace {

// How long a close may wait for the server.
constexpr std::chrono::seconds kCloseBound(5);

}  // namespace

CloseBound::CloseBound(std::function<void()> abort)
    : ladder_(CallLadder::Steps{std::move(abort), {}, {}}, kCloseBound) {
  ladder_.Begin();
}

CloseBound::~CloseBound() { ladder_.End(); }

SqlError unansweredCall(const CallLadder& ladder, const QString& statement) {
  return SqlError(QStringLiteral("The server did not answer within %1 seconds")
                      .arg(std::chrono::duration_cast<std::chrono::seconds>(ladder.Bound()).count()),
                  ErrorKind::LostConnection, {}, 0, statement);
}

}  // namespace db
