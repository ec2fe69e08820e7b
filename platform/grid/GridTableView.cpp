#include "platform/grid/GridTableView.h"

#include "platform/grid/GridFetch.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridRowSelection.h"

namespace grid {

QModelIndex TableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if ((action != MoveHome && action != MoveEnd) || !modifiers.testFlag(Qt::ControlModifier))
    return QTableView::moveCursor(action, modifiers);
  const bool last = action == MoveEnd;
  if (auto* query = qobject_cast<QueryModel*>(model());
      last && query && fetchToEnd(*query) != Fetched::Whole)
    return currentIndex();  // stopped: the row stays
  return firstOrLastRow(*this, last);
}

QItemSelectionModel::SelectionFlags TableView::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
  return rowSelectionCommand(*this, QTableView::selectionCommand(index, event), event);
}

}  // namespace grid
