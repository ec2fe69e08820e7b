#include "platform/grid/GridTableView.h"

#include "base/uProgress.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridRowSelection.h"

#include <QtCore/QElapsedTimer>

#include <optional>

namespace grid {

namespace {

// Longer than this, fetching the rest of a list shows the progress window with "Abbrechen".
constexpr qint64 kFetchWindowAfterMs = 300;

// Fetches the rows of a grid-mode list up to its end; false when the user stopped it.
bool fetchToEnd(QueryModel& model) {
  if (model.AtEnd()) return true;
  const qdl::ProgressRun run;
  std::optional<qdl::ProgressScope> progress;
  QElapsedTimer clock;
  clock.start();
  const bool whole = model.FetchRest([&] {
    if (!progress && !qdl::progressVisible() && clock.elapsed() >= kFetchWindowAfterMs) {
      progress.emplace(QStringLiteral("Die Datensätze werden gelesen"), true);
      progress->Uncounted();
    }
    return !qdl::stopRequested(run.Token());
  });
  return whole && !run.Stopped();
}

}  // namespace

QModelIndex TableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if ((action != MoveHome && action != MoveEnd) || !modifiers.testFlag(Qt::ControlModifier))
    return QTableView::moveCursor(action, modifiers);
  const bool last = action == MoveEnd;
  if (auto* query = qobject_cast<QueryModel*>(model()); last && query && !fetchToEnd(*query))
    return currentIndex();  // stopped: the row stays
  return firstOrLastRow(*this, last);
}

QItemSelectionModel::SelectionFlags TableView::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
  return rowSelectionCommand(*this, QTableView::selectionCommand(index, event), event);
}

}  // namespace grid
