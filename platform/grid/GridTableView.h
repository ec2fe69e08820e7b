#pragma once
// The flat table of a grid view and of a detail level: a QTableView whose keys select the row
// they move to (GridRowSelection.h).

#include <QtWidgets/QTableView>

namespace grid {

class TableView : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
};

}  // namespace grid
