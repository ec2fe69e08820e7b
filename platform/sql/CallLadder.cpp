#include "platform/sql/CallLadder.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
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

// The one thread that decides the ladders' steps. It sleeps without end while no call is in
// flight, and a flight wakes it only then: calls that follow each other closely cost no wake
// each. A step runs on a thread of its own, with no lock held: a cancel that waits on a server
// which stopped reading keeps neither the other ladders' bounds nor a stop waiting.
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
    std::unique_lock lock(mutex_);
    ladders_.erase(std::remove(ladders_.begin(), ladders_.end(), ladder), ladders_.end());
    stepsDone_.wait(lock, [ladder] { return ladder->running_ == 0; });
  }
  // A flight began.
  void Wake() {
    if (idle_.load()) LookSoon();
  }
  // The stop was requested, or an aside step gave up: the watchdog looks at once.
  void LookSoon() {
    {
      const std::lock_guard lock(mutex_);
      woken_ = true;
    }
    changed_.notify_one();
  }
  // Stops the flight running now, if any: the ladder steps down at once.
  void StopFlight(CallLadder& ladder) {
    {
      const std::lock_guard lock(mutex_);
      if (ladder.since_.load() == 0) return;
      ladder.flightStopped_ = true;
      ladder.operatorStopped_.store(true);
      woken_ = true;
    }
    changed_.notify_one();
  }
  // Ends the ladder's flight: once it returns, no step of the flight runs. Whether one was taken.
  bool EndFlight(CallLadder& ladder) {
    std::unique_lock lock(mutex_);
    stepsDone_.wait(lock, [&ladder] { return ladder.running_ == 0; });
    const bool fired = ladder.stage_.exchange(0) != 0;
    ladder.flightStopped_ = false;
    if (fired) ladder.asideGaveUp_ = std::make_shared<std::atomic<bool>>(false);
    return fired;
  }
  // The flight's call came back: no further step of it runs.
  void HoldFlight(CallLadder& ladder) {
    std::unique_lock lock(mutex_);
    stepsDone_.wait(lock, [&ladder] { return ladder.running_ == 0; });
    const int stage = ladder.stage_.load();
    if (stage == 1 || stage == 2) ladder.stage_.store(4);
  }
  // Takes the steps due now and waits until no step runs.
  void LookNow() {
    std::unique_lock lock(mutex_);
    LookAll(lock);
    stepsDone_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  struct Due {
    CallLadder* ladder;
    std::function<void()> step;
  };

  CallWatchdog() { std::thread([this] { Run(); }).detach(); }

  // Holding `lock`; releases it while the due steps are started. Whether a ladder still needs
  // looking at.
  bool LookAll(std::unique_lock<std::mutex>& lock) {
    const std::int64_t now = steadyNow();
    bool busy = false;
    std::vector<Due> due;
    for (CallLadder* ladder : ladders_) {
      std::function<void()> step;
      busy = ladder->Look(now, step) || busy;
      if (!step) continue;
      // Counted under the lock: End and the ladder's end wait for it.
      ++ladder->running_;
      ++running_;
      due.push_back({ladder, std::move(step)});
    }
    if (due.empty()) return busy;
    lock.unlock();
    for (Due& each : due) {
      try {
        std::thread([this, each] { Take(each); }).detach();
      } catch (const std::system_error&) {
        Take(each);  // no thread to be had: here, which keeps only this watchdog waiting
      }
    }
    lock.lock();
    return busy;
  }

  void Take(const Due& due) {
    due.step();
    {
      const std::lock_guard lock(mutex_);
      --due.ladder->running_;
      --running_;
    }
    stepsDone_.notify_all();
  }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!LookAll(lock)) {
        // Idle first, then a last look: a flight that began meanwhile either is seen here or
        // sees the idle flag and wakes us.
        idle_.store(true);
        if (!LookAll(lock)) changed_.wait(lock, [this] { return woken_; });
        idle_.store(false);
      } else {
        changed_.wait_for(lock, kLook, [this] { return woken_; });
      }
      woken_ = false;
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable stepsDone_;
  std::vector<CallLadder*> ladders_;
  int running_ = 0;  // steps running, of all ladders
  std::atomic<bool> idle_ = false;
  bool woken_ = false;
};

CallLadder::CallLadder(Steps steps, std::chrono::milliseconds bound, std::stop_token stop)
    : steps_(std::move(steps)), boundMs_(bound.count()) {
  CallWatchdog::instance().Add(this);
  if (stop.stop_possible())
    onStop_.emplace(std::move(stop), std::function<void()>([this] {
                      // The watchdog cancels a call in flight at once; one made later when it
                      // next looks, so that a call that answers at once still runs. The
                      // requesting thread (the window's) never waits on the server.
                      stopped_.store(true);
                      CallWatchdog::instance().LookSoon();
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
  operatorStopped_.store(false);
  since_.store(steadyNow());
  CallWatchdog::instance().Wake();
}

bool CallLadder::End() noexcept {
  if (depth_ == 0 || --depth_ > 0) return false;
  since_.store(0);
  return CallWatchdog::instance().EndFlight(*this);
}

void CallLadder::StopFlight() noexcept { CallWatchdog::instance().StopFlight(*this); }

void CallLadder::CameBack() noexcept {
  if (Fired()) CallWatchdog::instance().HoldFlight(*this);
}

bool CallLadder::Look(std::int64_t now, std::function<void()>& step) {
  const std::int64_t since = since_.load();
  if (since == 0) return false;
  const int stage = stage_.load();
  if (stage == 0) {
    const std::int64_t bound = boundMs_.load();
    if (stopped_.load() || flightStopped_ ||
        (bound > 0 && now - since >= nanos(std::chrono::milliseconds(bound)))) {
      stage_.store(1);
      firedAt_.store(now);
      if (steps_.cancel) step = [this] { steps_.cancel(); };
    }
    return true;
  }
  if (stage >= 3 || !steps_.abort) return true;
  const std::int64_t fired = now - firedAt_.load();
  if (stage == 1 && steps_.aside && fired >= nanos(steps_.asideAfter)) {
    stage_.store(2);
    step = [this, gaveUp = asideGaveUp_] {
      steps_.aside([gaveUp] {
        gaveUp->store(true);
        CallWatchdog::instance().LookSoon();
      });
    };
    return true;
  }
  if (fired >= nanos(steps_.abortAfter) || asideGaveUp_->load()) {
    stage_.store(3);
    step = [this] { steps_.abort(); };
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

SqlError failureOfBoundedCall(CallLadder& ladder, SqlError failure) {
  if (!ladder.Fired()) return failure;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(ladder.Bound()).count();
  const QString time = seconds == 1 ? QStringLiteral("1 Sekunde")
                                    : QStringLiteral("%1 Sekunden").arg(seconds);
  ladder.CameBack();
  // The operator's "Abbrechen" or the run's stop is told as a stop, also where its link had to
  // be ended: the bound's words only where the bound ended the call.
  const bool stopped = ladder.Stopped() || ladder.FlightStoppedByOperator();
  if (ladder.LinkEnded()) {
    if (stopped) return stoppedCall({}, 0, failure.statement());
    return SqlError(QStringLiteral("Der Datenbankserver hat nicht innerhalb von %1 geantwortet; "
                                   "die Verbindung wurde getrennt.")
                        .arg(time),
                    ErrorKind::LostConnection, {}, 0, failure.statement());
  }
  if (!failure.isCancelled() || stopped) return failure;
  return SqlError(
      QStringLiteral("Die Anweisung lief länger als %1 und wurde abgebrochen.").arg(time),
      ErrorKind::Cancelled, failure.codes(), failure.sqlCode(), failure.statement());
}

}  // namespace db
