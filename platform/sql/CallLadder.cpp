#include "platform/sql/CallLadder.h"

#include "platform/sql/CallLadder_p.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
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

// The words of a server that stayed silent past a bound, the start of every text that says so.
const QString kUnanswered = QStringLiteral("Der Datenbankserver hat nicht innerhalb von ");

QString secondsText(std::chrono::seconds bound) {
  return bound.count() == 1 ? QStringLiteral("1 Sekunde")
                            : QStringLiteral("%1 Sekunden").arg(bound.count());
}

QString unansweredWithin(std::chrono::seconds bound) {
  return kUnanswered + secondsText(bound) + QStringLiteral(" geantwortet");
}

}  // namespace

// What the watchdog looks at of a ladder: owned by the ladder and by the watchdog's list
// together, so that a look, or a step still running, reads memory that is still there, never
// the frame of a ladder that has gone (a ladder mostly lives on its caller's stack). Its fields
// are atomics, or used only under the watchdog's lock.
struct CallLadder::Watch {
  Watch(Steps given, std::chrono::milliseconds bound)
      : steps(std::move(given)), boundMs(bound.count()) {}

  const Steps steps;
  std::atomic<std::int64_t> boundMs;
  std::atomic<std::int64_t> since = 0;  // start of the flight (steady ns); 0: none
  // 0 none, 1 cancelled, 2 aside, 3 ended, 4 answered (no step follows)
  std::atomic<int> stage = 0;
  std::atomic<std::int64_t> firedAt = 0;  // when the cancel went
  std::atomic<bool> stopped = false;
  std::atomic<bool> operatorStopped = false;  // StopFlight, until the next flight begins
  // Under the watchdog's lock: StopFlight, until End; the flight's aside step gave up (shared
  // with that step, which may call it after the flight); steps running, which End and the
  // ladder's end wait for.
  bool flightStopped = false;
  std::shared_ptr<std::atomic<bool>> asideGaveUp = std::make_shared<std::atomic<bool>>(false);
  int running = 0;
};

// The one thread that decides the ladders' steps. It sleeps without end while no call is in
// flight, and a flight wakes it only then: calls that follow each other closely cost no wake
// each. A step runs on a thread of its own, with no lock held: a cancel that waits on a server
// which stopped reading keeps neither the other ladders' bounds nor a stop waiting.
class CallWatchdog {
 public:
  using Watch = CallLadder::Watch;

  // Never destroyed: ladders of objects that go at the program's end may still use it.
  static CallWatchdog& instance() {
    static auto* watchdog = new CallWatchdog;
    return *watchdog;
  }

  void Add(std::shared_ptr<Watch> watch) {
    const std::lock_guard lock(mutex_);
    watches_.push_back(std::move(watch));
  }
  // Once it returns, no step of the ladder runs.
  void Remove(const Watch& watch) {
    std::unique_lock lock(mutex_);
    std::erase_if(watches_, [&watch](const auto& each) { return each.get() == &watch; });
    stepsDone_.wait(lock, [&watch] { return watch.running == 0; });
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
  void StopFlight(Watch& watch) {
    {
      const std::lock_guard lock(mutex_);
      if (watch.since.load() == 0) return;
      watch.flightStopped = true;
      watch.operatorStopped.store(true);
      woken_ = true;
    }
    changed_.notify_one();
  }
  // Ends the ladder's flight: once it returns, no step of the flight runs. Whether one was taken.
  bool EndFlight(Watch& watch) {
    std::unique_lock lock(mutex_);
    stepsDone_.wait(lock, [&watch] { return watch.running == 0; });
    const bool fired = watch.stage.exchange(0) != 0;
    watch.flightStopped = false;
    if (fired) watch.asideGaveUp = std::make_shared<std::atomic<bool>>(false);
    return fired;
  }
  // The flight's call came back: no further step of it runs.
  void HoldFlight(Watch& watch) {
    std::unique_lock lock(mutex_);
    stepsDone_.wait(lock, [&watch] { return watch.running == 0; });
    const int stage = watch.stage.load();
    if (stage == 1 || stage == 2) watch.stage.store(4);
  }
  // Takes the steps due now and waits until no step runs.
  void LookNow() {
    std::unique_lock lock(mutex_);
    LookAll(lock);
    stepsDone_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  struct Due {
    std::shared_ptr<Watch> watch;
    std::function<void()> step;
  };

  CallWatchdog() {
    std::thread([this] { Run(); }).detach();
  }

  // Under the lock: records the step of `watch` that is due and sets `step` to it, to be run
  // without the lock; whether the ladder still needs looking at.
  static bool Look(const std::shared_ptr<Watch>& watch, std::int64_t now,
                   std::function<void()>& step) {
    const std::int64_t since = watch->since.load();
    if (since == 0) return false;
    const CallLadder::Steps& steps = watch->steps;
    const int stage = watch->stage.load();
    if (stage == 0) {
      const std::int64_t bound = watch->boundMs.load();
      if (watch->stopped.load() || watch->flightStopped ||
          (bound > 0 && now - since >= nanos(std::chrono::milliseconds(bound)))) {
        watch->stage.store(1);
        watch->firedAt.store(now);
        if (steps.cancel) step = [watch] { watch->steps.cancel(); };
      }
      return true;
    }
    if (stage >= 3 || !steps.abort) return true;
    const std::int64_t fired = now - watch->firedAt.load();
    if (stage == 1 && steps.aside && fired >= nanos(steps.asideAfter)) {
      watch->stage.store(2);
      step = [watch, gaveUp = watch->asideGaveUp] {
        watch->steps.aside([gaveUp] {
          gaveUp->store(true);
          CallWatchdog::instance().LookSoon();
        });
      };
      return true;
    }
    if (fired >= nanos(steps.abortAfter) || watch->asideGaveUp->load()) {
      watch->stage.store(3);
      step = [watch] { watch->steps.abort(); };
    }
    return true;
  }

  // Holding `lock`; releases it while the due steps are started. Whether a ladder still needs
  // looking at.
  bool LookAll(std::unique_lock<std::mutex>& lock) {
    const std::int64_t now = steadyNow();
    bool busy = false;
    std::vector<Due> due;
    for (const std::shared_ptr<Watch>& watch : watches_) {
      std::function<void()> step;
      busy = Look(watch, now, step) || busy;
      if (!step) continue;
      // Counted under the lock: End and the ladder's end wait for it.
      ++watch->running;
      ++running_;
      due.push_back({watch, std::move(step)});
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
      --due.watch->running;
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
  std::vector<std::shared_ptr<Watch>> watches_;
  int running_ = 0;  // steps running, of all ladders
  std::atomic<bool> idle_ = false;
  bool woken_ = false;
};

CallLadder::CallLadder(Steps steps, std::chrono::milliseconds bound, std::stop_token stop)
    : watch_(std::make_shared<Watch>(std::move(steps), bound)) {
  CallWatchdog::instance().Add(watch_);
  if (stop.stop_possible())
    onStop_.emplace(std::move(stop), std::function<void()>([watch = watch_.get()] {
                      // The watchdog cancels a call in flight at once; one made later when it
                      // next looks, so that a call that answers at once still runs. The
                      // requesting thread (the window's) never waits on the server.
                      watch->stopped.store(true);
                      CallWatchdog::instance().LookSoon();
                    }));
}

CallLadder::~CallLadder() {
  onStop_.reset();
  CallWatchdog::instance().Remove(*watch_);
}

void CallLadder::PassTime(std::chrono::milliseconds time) {
  passed += nanos(time);
  CallWatchdog::instance().LookNow();
}

void CallLadder::Begin() noexcept {
  if (depth_++ > 0) return;
  watch_->operatorStopped.store(false);
  watch_->since.store(steadyNow());
  CallWatchdog::instance().Wake();
}

bool CallLadder::End() noexcept {
  if (depth_ == 0 || --depth_ > 0) return false;
  watch_->since.store(0);
  return CallWatchdog::instance().EndFlight(*watch_);
}

void CallLadder::StopFlight() noexcept { CallWatchdog::instance().StopFlight(*watch_); }

void CallLadder::CameBack() noexcept {
  if (Fired()) CallWatchdog::instance().HoldFlight(*watch_);
}

bool CallLadder::Fired() const { return watch_->stage.load() != 0; }

bool CallLadder::LinkEnded() const { return watch_->stage.load() == 3; }

bool CallLadder::Stopped() const {
  return watch_->stopped.load() || watch_->operatorStopped.load();
}

std::chrono::milliseconds CallLadder::Bound() const {
  return std::chrono::milliseconds(watch_->boundMs.load());
}

void CallLadder::SetBound(std::chrono::milliseconds bound) { watch_->boundMs.store(bound.count()); }

namespace {

// How long a close may wait for the server.
constexpr std::chrono::seconds kCloseBound(5);

}  // namespace

CloseBound::CloseBound(std::function<void()> abort)
    : ladder_(CallLadder::Steps{std::move(abort), {}, {}}, kCloseBound) {}

CloseBound::~CloseBound() = default;

SqlError failureOfBoundedCall(CallLadder& ladder, SqlError failure, bool& linkEnded) {
  linkEnded = false;
  if (!ladder.Fired()) return failure;
  const auto bound = std::chrono::duration_cast<std::chrono::seconds>(ladder.Bound());
  ladder.CameBack();
  // The operator's "Abbrechen" or the run's stop is told as a stop, also where its link had to
  // be ended: the bound's words only where the bound ended the call.
  const bool stopped = ladder.Stopped();
  linkEnded = ladder.LinkEnded();
  if (linkEnded) {
    if (stopped) return stoppedCall({}, 0, failure.statement());
    return SqlError(unansweredWithin(bound) + QStringLiteral("; die Verbindung wurde getrennt."),
                    ErrorKind::LostConnection, {}, 0, failure.statement());
  }
  if (!failure.isCancelled() || stopped) return failure;
  return SqlError(QStringLiteral("Die Anweisung lief länger als %1 und wurde abgebrochen.")
                      .arg(secondsText(bound)),
                  ErrorKind::Cancelled, failure.codes(), failure.sqlCode(), failure.statement());
}

SqlError failureOfBoundedConnect(int boundSeconds, std::chrono::steady_clock::duration took,
                                 SqlError failure) {
  const std::chrono::seconds bound(boundSeconds);
  // The client gives up once the bound has passed without an answer; a refusal comes sooner.
  if (boundSeconds <= 0 || took < bound || failure.isCancelled()) return failure;
  return SqlError(
      unansweredWithin(bound) + QStringLiteral(".\n\nMeldung des Servers:\n") + failure.message(),
      ErrorKind::LostConnection, failure.codes(), failure.sqlCode());
}

bool leftUnanswered(const SqlError& error) {
  return error.isLostConnection() && error.message().startsWith(kUnanswered);
}

}  // namespace db
