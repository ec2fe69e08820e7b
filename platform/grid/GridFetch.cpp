/*
 * Fetches the further rows of a grid-mode list packet by packet, with a progress window once it
 * takes long. FetchRest and reopenAt pass their loop to fetchShown, which supplies the question
 * whether to go on and sorts the end into Whole, Stopped or Failed. The public functions differ in
 * how they report: fetchToEnd and reopenAt post a message, fetchWhole throws.
 */
#include "platform/grid/GridFetch.h"

#include "base/PostedCall.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "platform/grid/GridQueryModel.h"

#include <QtCore/QElapsedTimer>

#include <functional>
#include <optional>
#include <stdexcept>

namespace grid {

namespace {

// Longer than this, fetching shows the progress window with "Abbrechen".
constexpr qint64 kFetchWindowAfterMs = 300;

QString FetchFailedText(const QString& why) {
  return QStringLiteral("Die weiteren Zeilen der Liste konnten nicht gelesen werden:\n") + why;
}

// Runs `fetch`, which fetches packet by packet, asks `goOn` between them and answers whether it
// got what it wanted.
Fetched fetchShown(const std::function<bool(const std::function<bool()>& goOn)>& fetch) {
  const qdl::ProgressRun run;
  std::optional<qdl::ProgressScope> progress;
  QElapsedTimer clock;
  clock.start();
  const bool whole = fetch([&] {
    // Asked between packets only, so the window appears at the first packet boundary after 300 ms,
    // and not at all if a progress window is already showing.
    if (!progress && !qdl::progressVisible() && clock.elapsed() >= kFetchWindowAfterMs) {
      progress.emplace(QStringLiteral("Die Datensätze werden gelesen"), true);
      progress->Uncounted();
    }
    return !qdl::stopRequested(run.Token());
  });
  // "Abbrechen" handled after the last packet, as the window closes, stops nothing.
  if (whole) return Fetched::Whole;
  return run.Stopped() ? Fetched::Stopped : Fetched::Failed;
}

Fetched FetchRest(QueryModel& model) {
  // A list already read to its end needs no progress run; a recorded failure makes it try again.
  if (model.AtEnd() && model.FetchFailure().isEmpty()) return Fetched::Whole;
  return fetchShown([&](const std::function<bool()>& goOn) { return model.FetchRest(goOn); });
}

}  // namespace

Fetched fetchToEnd(QueryModel& model) {
  const Fetched fetched = FetchRest(model);
  if (fetched == Fetched::Failed) tellFetchFailure(&model, model.FetchFailure());
  return fetched;
}

void fetchWhole(QueryModel& model) {
  switch (FetchRest(model)) {
    case Fetched::Whole:
      return;
    case Fetched::Stopped:
      throw qdl::WorkStopped();
    case Fetched::Failed:
      throw std::runtime_error(FetchFailedText(model.FetchFailure()).toStdString());
  }
}

int reopenAt(QueryModel& model, const QVariant& key) {
  model.Reopen();
  int row = -1;
  const Fetched fetched = fetchShown([&](const std::function<bool()>& goOn) {
    row = model.FetchTo(key, goOn);
    return row >= 0;
  });
  // A key the list does not hold also ends as Failed, with row -1 but no failure text, and is no
  // error to tell.
  if (fetched == Fetched::Failed && !model.FetchFailure().isEmpty())
    tellFetchFailure(&model, model.FetchFailure());
  return row;
}

void tellFetchFailure(QObject* context, const QString& why) {
  // The text is built now and moves into the call, so it does not depend on the model's later
  // state.
  qdl::postCall(context, [text = FetchFailedText(why)] {
    qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
  });
}

}  // namespace grid
