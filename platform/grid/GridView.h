#pragma once
// The grid control: a view with named columns over a grid-mode model (rows from a cursor in
// packets, sorted by the server) or an in-memory model (filters, grouping, footers). Shows a
// table, or a tree while the in-memory rows are grouped, whole rows selected.

#include <QtWidgets/QWidget>

#include "GridMemoryModel.h"
#include "GridQueryModel.h"
#include "GridViewState.h"

class QLabel;
class QStackedWidget;
class QTableView;
class QTreeView;
class QAbstractItemView;

class TGridView : public QWidget {
  Q_OBJECT
 public:
  // `name` is the view's component name ("dxDBGrid"), the last part of its layout key.
  explicit TGridView(const QString& name, QWidget* parent = nullptr);
  ~TGridView() override;

  TGridViewState& State() { return state_; }
  const TGridViewState& State() const { return state_; }
  // The window's class name (its "FormClassName" property, else its object name), "." and the
  // view's name; empty while either is missing.
  QString ViewPath() const;

  // Grid mode on a query model, or in-memory rows; the model is owned by the view.
  TGridQueryModel* UseGridMode();
  TGridMemoryModel* UseMemoryMode();
  TGridQueryModel* QueryModel() const { return queryModel_; }
  TGridMemoryModel* MemoryModel() const { return memoryModel_; }

  void SetMultiSelect(bool multi);
  // Stored rows of the selected data rows (grid mode: row numbers), in display order.
  std::vector<int> SelectedRows() const;
  void SelectAll();
  void ClearSelection();
  void ExpandAll();
  void CollapseAll();

  // A header click: sorts by the column (again: the other direction); `addToSorting` (Shift held)
  // adds it to the columns sorted so far or turns its direction there.
  void SortByColumn(TGridColumn* column, bool addToSorting);

  // The column customization window: the operator chooses the visible columns.
  void ShowCustomization();
  QAbstractItemView* ActiveView() const;

 signals:
  void SelectionChanged();
  void DoubleClicked();

 private:
  void ApplyColumns();
  void HeaderClicked(int logicalIndex);
  void UpdateFilterBar();
  void UpdateFooter();
  void ShowGrouped(bool grouped);
  void ConnectSelection(QAbstractItemView* view);

  TGridViewState state_;
  QLabel* filterBar_;
  QStackedWidget* stack_;
  QTableView* table_;
  QTreeView* tree_;
  QLabel* footer_;
  TGridQueryModel* queryModel_ = nullptr;
  TGridMemoryModel* memoryModel_ = nullptr;
  bool applying_ = false;
};
