#include "platform/grid/GridTableView.h"

#include "platform/grid/GridRowSelection.h"

namespace grid {

QItemSelectionModel::SelectionFlags TableView::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
  return rowSelectionCommand(*this, QTableView::selectionCommand(index, event), event);
}

}  // namespace grid
