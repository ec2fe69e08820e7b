#include "platform/grid/GridFetch.h"

#include "base/uProgress.h"
#include "platform/grid/GridQueryModel.h"

#include <QtCore/QElapsedTimer>

#include <functional>
#include <optional>

namespace grid {

namespace {

// Longer than this, fetching shows the progress window with "Abbrechen".
constexpr qint64 kFetchWindowAfterMs = 300;

// Runs `fetch`, which fetches packet by packet, asks `goOn` between them and answers whether it
// got what it wanted.
Fetched fetchShown(const std::function<bool(const std::function<bool()>& goOn)>& fetch) {
  const qdl::ProgressRun run;
  std::optional<qdl::ProgressScope> progress;
  QElapsedTimer clock;
  clock.start();
  const bool whole = fetch([&] {
    if (!progress && !qdl::progressVisible() && clock.elapsed() >= kFetchWindowAfterMs) {
      progress.emplace(QStringLiteral("Die Datensätze werden gelesen"), true);
      progress->Uncounted();
    }
    return !qdl::stopRequested(run.Token());
  });
  if (run.Stopped()) return Fetched::Stopped;
  return whole ? Fetched::Whole : Fetched::Failed;
}

}  // namespace

Fetched fetchToEnd(QueryModel& model) {
  if (model.AtEnd()) return Fetched::Whole;
  return fetchShown([&](const std::function<bool()>& goOn) { return model.FetchRest(goOn); });
}

int reopenAt(QueryModel& model, const QVariant& key) {
  model.Reopen();
  int row = -1;
  fetchShown([&](const std::function<bool()>& goOn) {
    row = model.FetchTo(key, goOn);
    return row >= 0;
  });
  return row;
}

}  // namespace grid
