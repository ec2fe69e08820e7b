#include "base/uProgress.h"

#include "base/uClock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <optional>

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
  bool cancelled = false;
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
};

ProgressModule& module() {
  static ProgressModule instance;
  return instance;
}

void refresh(ProgressState& state) {
  state.sinceRefresh.start();
  if (state.view) state.view->Refresh();
}

// Pending messages may close the window meanwhile; the state is looked up again afterwards.
void refreshAndRestartEstimate() {
  refresh(*module().progress);
  if (module().progress) module().progress->start = qdl::currentDateTime();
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
  m.progress->view->AllowCancel([] {
    if (module().progress) module().progress->cancelled = true;
  });
}

bool progressCancelled() { return module().progress && module().progress->cancelled; }

ProgressScope::ProgressScope(const QString& message, bool cancellable) {
  ShowProgress(message, 1);
  if (cancellable) allowProgressCancel();
}

ProgressScope::~ProgressScope() { HideProgress(); }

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

QString remainingTimeText(int max, int position, qint64 elapsedSeconds) {
  if (elapsedSeconds * position == 0) return QStringLiteral("Verbleibende Zeit: ?");
  const double remaining =
      static_cast<double>(max) / position * static_cast<double>(elapsedSeconds) -
      static_cast<double>(elapsedSeconds);
  const qint64 seconds = static_cast<qint64>(remaining);
  if (seconds <= 60) return QStringLiteral("Verbleibende Zeit: %1 Sekunden").arg(seconds);
  return QStringLiteral("Verbleibende Zeit: %1 Minuten und %2 Sekunden")
      .arg(seconds / 60)
      .arg(seconds % 60);
}

}  // namespace qdl

void ShowProgress(const QString& message, int max, const QString& language, int startPosition) {
  auto& m = module();
  if (m.progress || max <= 0) return;
  ProgressState& state = m.progress.emplace();
  state.max = max;
  state.position = std::clamp(startPosition, 0, max);
  const QString& unknown = language == QStringLiteral("ITA") ? kUnknownItalian : kUnknownGerman;
  if (m.progressFactory) state.view = m.progressFactory(message, unknown, max, state.position);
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
    const qint64 elapsed = state.start.msecsTo(qdl::currentDateTime()) / 1000;
    state.view->SetRemainingText(qdl::remainingTimeText(state.max, state.position, elapsed));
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
  m.progress.reset();
  view.reset();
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
