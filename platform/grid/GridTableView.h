#pragma once
// The flat table of a grid view and of a detail level: a QTableView whose keys select the row
// they move to, and whose Ctrl+Home and Ctrl+End reach the list's first and last record, in grid
// mode fetching the rows up to the end first (GridRowSelection.h).

#include <QtWidgets/QTableView>

namespace grid {

class TableView : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
};

}  // namespace grid
