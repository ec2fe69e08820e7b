#include "base/uProgress.h"

#include "base/uClock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <algorithm>
#include <optional>
#include <stop_token>

namespace {

const QString kUnknownGerman = QStringLiteral("Verbleibende Zeit: unbekannt");
const QString kUnknownItalian = QStringLiteral("Tempo rimanente: sconosciuto");
// Steps that come slower than the estimate points still repaint the window and let "Abbrechen"
// through this often; faster ones cost no more than the fifty estimate points of a run.
constexpr qint64 kProgressRefreshMs = 100;

struct ProgressState {
  int max = 0;
  int position = 0;
  int stepsSinceEstimate = 0;
  // The window offers "Abbrechen"; outside any run it is a run of its own until it goes.
  bool offersCancel = false;
  bool ownsRun = false;
  // What its "Abbrechen" stops: the stop of the run it is a view of, kept by the button, so that a
  // click handled only while the window closes, after that run has ended, still reaches the token
  // the work holds.
  std::shared_ptr<std::stop_source> cancels;
  // The estimate rests on the steps since `estimateFrom` at `start`, and only while `estimating`.
  int estimateFrom = 0;
  bool estimating = true;
  QString unknown;
  QDateTime start;
  QElapsedTimer sinceRefresh;
  std::unique_ptr<qdl::ProgressView> view;
};

struct ProgressModule {
  qdl::ProgressViewFactory progressFactory;
  qdl::WaitMessageViewFactory waitFactory;
  std::optional<ProgressState> progress;
  bool waitOpen = false;
  std::unique_ptr<qdl::WaitMessageView> waitView;
  // The runs alive (ProgressRuns and windows that offer "Abbrechen" outside one) and the one
  // stop they share, the outermost's.
  int runDepth = 0;
  std::optional<std::stop_source> run;
};

// Each thread has its own windows and runs: work on two threads (two postings side by side)
// neither shares a stop nor closes the other's window. Real windows exist on the thread of the
// program's windows only, the one that installs their factory.
ProgressModule& module() {
  thread_local ProgressModule instance;
  return instance;
}

// A run begins: the outermost makes the stop, inner ones share it.
void enterRun() {
  auto& m = module();
  if (m.runDepth++ == 0) m.run.emplace();
}

void leaveRun() {
  auto& m = module();
  if (--m.runDepth > 0) return;
  m.run.reset();
  // A window offering "Abbrechen" that outlives the run goes on as a run of its own, with a stop
  // of its own: a press meant for the run that ended stops no run begun after it.
  if (m.progress && m.progress->offersCancel && !m.progress->ownsRun) {
    m.progress->ownsRun = true;
    enterRun();
    *m.progress->cancels = *m.run;
  }
}

void refresh(ProgressState& state) {
  state.sinceRefresh.start();
  if (state.view) state.view->Refresh();
}

// The steps from here on make the estimate; until the next estimate point none is shown.
void restartEstimate(ProgressState& state) {
  state.estimateFrom = state.position;
  state.stepsSinceEstimate = 0;
  state.start = qdl::currentDateTime();
  if (state.view) state.view->SetRemainingText(state.unknown);
}

// Pending messages may close the window meanwhile; the state is looked up again afterwards.
void refreshAndRestartEstimate() {
  refresh(*module().progress);
  if (module().progress) restartEstimate(*module().progress);
}

}  // namespace

namespace qdl {

void setProgressViewFactory(ProgressViewFactory factory) {
  module().progressFactory = std::move(factory);
}

void setWaitMessageViewFactory(WaitMessageViewFactory factory) {
  module().waitFactory = std::move(factory);
}

bool progressVisible() { return module().progress.has_value(); }

int progressPosition() { return module().progress ? module().progress->position : 0; }

int progressMax() { return module().progress ? module().progress->max : 0; }

bool waitMessageVisible() { return module().waitOpen; }

void allowProgressCancel() {
  auto& m = module();
  if (!m.progress || !m.progress->view) return;
  m.progress->offersCancel = true;
  if (!m.progress->ownsRun && !m.run) {
    m.progress->ownsRun = true;
    enterRun();
  }
  if (m.progress->cancels) return;  // offered already
  m.progress->cancels = std::make_shared<std::stop_source>(*m.run);
  m.progress->view->AllowCancel([cancels = m.progress->cancels] { cancels->request_stop(); });
}

bool progressCancelled() { return progressStopToken().stop_requested(); }

bool stopRequested(const std::stop_token& stop) {
  auto& m = module();
  // The window and its bookkeeping belong to the thread of the program's windows.
  const QCoreApplication* app = QCoreApplication::instance();
  if (stop.stop_possible() && app && app->thread() == QThread::currentThread() && m.progress &&
      m.progress->view && m.progress->sinceRefresh.elapsed() >= kProgressRefreshMs)
    refresh(*m.progress);
  return stop.stop_requested();
}

const char* WorkStopped::what() const noexcept { return "work stopped by the operator"; }

void throwIfStopped(const std::stop_token& stop) {
  if (stopRequested(stop)) throw WorkStopped();
}

std::stop_token progressStopToken() {
  const auto& m = module();
  return m.run ? m.run->get_token() : std::stop_token();
}

// A window opened before the run and offering "Abbrechen" is a run already: this one joins it.
ProgressRun::ProgressRun() : stop_(std::nostopstate) {
  enterRun();
  stop_ = *module().run;
}

ProgressRun::~ProgressRun() { leaveRun(); }

ProgressScope::ProgressScope(const QString& message, bool cancellable)
    : opened_(!progressVisible()) {
  ShowProgress(message, 1);
  if (cancellable) allowProgressCancel();
}

// The window an outer scope opened stays its own, and so does the run it may be.
ProgressScope::~ProgressScope() {
  if (opened_) HideProgress();
}

void ProgressScope::SetCount(int count) { UpdateProgress(QString(), std::max(1, count), true); }

bool ProgressScope::Step(int steps) {
  StepProgress(steps);
  return !progressCancelled();
}

bool ProgressScope::Poll() {
  auto& m = module();
  if (m.progress && m.progress->view && m.progress->sinceRefresh.elapsed() >= kProgressRefreshMs)
    refresh(*m.progress);
  return !progressCancelled();
}

WaitMessageScope::WaitMessageScope(const QString& message) {
  ShowWaitMessage(QCoreApplication::applicationName(), message);
}

WaitMessageScope::~WaitMessageScope() { HideWaitMessage(); }

bool ProgressScope::Uncounted(const QString& message) { return progressUncounted(message); }

bool progressUncounted(const QString& message) {
  auto& m = module();
  if (m.progress) {
    ProgressState& state = *m.progress;
    state.estimating = false;
    if (state.view) {
      if (!message.isEmpty()) state.view->SetMessage(message);
      state.view->SetRemainingText(state.unknown);
      state.view->SetRange(0, 0);  // busy
    }
    refresh(state);
  }
  return !progressCancelled();
}

void ProgressScope::HoldEstimate() {
  auto& m = module();
  if (!m.progress) return;
  m.progress->estimating = false;
  if (m.progress->view) m.progress->view->SetRemainingText(m.progress->unknown);
}

void ProgressScope::EstimateFromHere() {
  auto& m = module();
  if (!m.progress) return;
  m.progress->estimating = true;
  restartEstimate(*m.progress);
}

bool ProgressScope::EachSlice(int count, int slice, const std::function<void(int, int)>& work) {
  SetCount(count);
  for (int first = 0; first < count; first += slice) {
    if (progressCancelled()) return false;
    const int end = std::min(count, first + std::max(1, slice));
    work(first, end);
    if (!Step(end - first)) return false;
  }
  return !progressCancelled();
}

QString remainingTimeText(qint64 done, qint64 left, qint64 elapsedMs) {
  // The same word as at the window's opening, before anything could be estimated.
  if (done <= 0 || elapsedMs < 1000) return kUnknownGerman;
  const auto seconds =
      static_cast<qint64>(static_cast<double>(std::max<qint64>(0, left)) /
                          static_cast<double>(done) * static_cast<double>(elapsedMs) / 1000.0);
  const auto counted = [](qint64 count, const char* one, const char* many) {
    return QString::number(count) + u' ' + QString::fromLatin1(count == 1 ? one : many);
  };
  if (seconds <= 60)
    return QStringLiteral("Verbleibende Zeit: ") + counted(seconds, "Sekunde", "Sekunden");
  return QStringLiteral("Verbleibende Zeit: ") + counted(seconds / 60, "Minute", "Minuten") +
         QStringLiteral(" und ") + counted(seconds % 60, "Sekunde", "Sekunden");
}

}  // namespace qdl

void ShowProgress(const QString& message, int max, const QString& language, int startPosition) {
  auto& m = module();
  if (m.progress || max <= 0) return;
  ProgressState& state = m.progress.emplace();
  state.max = max;
  state.position = std::clamp(startPosition, 0, max);
  state.unknown = language == QStringLiteral("ITA") ? kUnknownItalian : kUnknownGerman;
  if (m.progressFactory)
    state.view = m.progressFactory(message, state.unknown, max, state.position);
  refreshAndRestartEstimate();
}

void UpdateProgress(const QString& message, int max, bool resetPosition) {
  auto& m = module();
  if (!m.progress) {
    ShowProgress(message, max, QString(), 0);
    return;
  }
  ProgressState& state = *m.progress;
  if (!message.isEmpty() && state.view) state.view->SetMessage(message);
  if (resetPosition) state.position = 0;
  state.estimating = true;
  if (max > 0) {
    state.position = std::min(state.position, max);
    state.max = max;
  }
  if (state.view) state.view->SetRange(state.max, state.position);
  refreshAndRestartEstimate();
}

void StepProgress(int delta) {
  auto& m = module();
  if (!m.progress) return;
  ProgressState& state = *m.progress;
  state.position = std::clamp(state.position + delta, 0, state.max);
  state.stepsSinceEstimate += delta;
  if (!state.view) return;
  if (state.stepsSinceEstimate >= state.max / 50) {
    state.stepsSinceEstimate = 0;
    if (state.estimating) {
      const QString estimate =
          qdl::remainingTimeText(state.position - state.estimateFrom, state.max - state.position,
                                 state.start.msecsTo(qdl::currentDateTime()));
      // Too little to tell: the window's own word, in its language. So too at the end of the
      // count, where the work may go on (a group laid out again, work nobody counted): a full
      // bar tells no time left.
      const bool known = estimate != kUnknownGerman && state.position < state.max;
      state.view->SetRemainingText(known ? estimate : state.unknown);
    }
  } else if (state.sinceRefresh.elapsed() < kProgressRefreshMs) {
    return;
  }
  state.view->SetRange(state.max, state.position);
  refresh(state);
}

void HideProgress() {
  auto& m = module();
  if (!m.progress) return;
  // Cleared before the window goes, so that handlers run by its closing see no window.
  std::unique_ptr<qdl::ProgressView> view = std::move(m.progress->view);
  const bool ownedRun = m.progress->ownsRun;
  m.progress.reset();
  view.reset();
  // Its own run ends with it, once a click its closing handled has reached the run.
  if (ownedRun) leaveRun();
}

void ShowWaitMessage(const QString& caption, const QString& message) {
  auto& m = module();
  if (m.waitOpen) return;
  m.waitOpen = true;
  if (m.waitFactory) m.waitView = m.waitFactory(caption, message);
}

void HideWaitMessage() {
  auto& m = module();
  if (!m.waitOpen) return;
  m.waitOpen = false;
  std::unique_ptr<qdl::WaitMessageView> view = std::move(m.waitView);
  view.reset();
}
