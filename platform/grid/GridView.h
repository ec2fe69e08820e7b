#pragma once
// The grid control: a view with named columns over a grid-mode model (rows from a cursor in
// packets, sorted by the server) or an in-memory model (filters, grouping, footers). Shows a
// table, or a tree while the in-memory rows are grouped, whole rows selected.

#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridViewState.h"

#include <QtWidgets/QWidget>

#include <map>
#include <vector>
#include <optional>

class QLabel;
class QStackedWidget;
class QTableView;
class QTreeView;
class QAbstractItemView;
class QAbstractItemModel;
class QHeaderView;

namespace grid {

class DetailHost;
class TreeView;
class DetailLevel;
class BandHeader;
class FilterDropDown;
class FooterRow;
class GroupByBox;

class View : public QWidget {
  Q_OBJECT
 public:
  // `name` is the view's component name ("dxDBGrid"), the last part of its layout key.
  explicit View(const QString& name, QWidget* parent = nullptr);
  ~View() override;

  ViewState& State() { return state_; }
  const ViewState& State() const { return state_; }
  // The window's class name (its "FormClassName" property, else its object name), "." and the
  // view's name; empty while either is missing.
  QString ViewPath() const;

  // Grid mode on a query model, or in-memory rows; the model is owned by the view.
  grid::QueryModel* UseGridMode();
  grid::MemoryModel* UseMemoryMode();
  grid::QueryModel* QueryModel() const { return queryModel_; }
  grid::MemoryModel* MemoryModel() const { return memoryModel_; }

  void SetMultiSelect(bool multi);
  // Stored rows of the selected data rows (grid mode: row numbers), in display order.
  std::vector<int> SelectedRows() const;
  // The stored row an action on one record takes: the focused row while it is selected, else
  // the first selected one in display order; -1 with none.
  int FocusedSelectedRow() const;
  void SelectAll();
  void ClearSelection();
  void ExpandAll();
  void CollapseAll();

  // A header click: sorts by the column (again: the other direction); `addToSorting` (Shift held)
  // adds it to the columns sorted so far or turns its direction there.
  void SortByColumn(Column* column, bool addToSorting);

  // Detail levels under the master rows (in-memory mode; switches to it): named tables linked by
  // a key, shown as tabs in a row under an expanded master. Null host while there is no level.
  DetailLevel* AddDetailLevel(const QString& name, const QString& caption);
  DetailHost* DetailLevels() const { return detailHost_; }

  // The group-by box above the rows of an in-memory grid (null until first shown); with it the
  // header's menu groups by a column and takes it out of the grouping, and a column header
  // dragged onto the box groups by that column.
  void SetGroupByBoxVisible(bool visible);
  GroupByBox* GroupBox() const { return groupBox_; }
  // Appends the column to the grouping, or takes it out (in-memory mode).
  void GroupBy(Column* column);
  void RemoveFromGrouping(Column* column);

  // Band captions over the column header: shown when there is more than one band, unless set.
  void SetBandHeadersVisible(bool visible);
  // Filter buttons in the column headers of in-memory grids; on unless switched off.
  void SetColumnFiltering(bool on);
  // Opens a column's filter drop-down under its header (as its filter button does); null when
  // the column takes no filter. The drop-down closes and deletes itself.
  FilterDropDown* ShowColumnFilter(Column* column);
  // Asks for a custom condition on the column and filters by it when confirmed.
  void ShowCustomColumnFilter(Column* column);
  // Drops every column filter (the filter bar's clear button).
  void ClearColumnFilters();

  // The column customization window: the operator chooses the visible columns.
  void ShowCustomization();
  QAbstractItemView* ActiveView() const;

 signals:
  void SelectionChanged();
  void DoubleClicked();

 protected:
  bool event(QEvent* event) override;

 private:
  void ApplyColumns();
  // Columns whose width follows their content (WidthSource::wsContent) take the width of their
  // header and of the first rows, once for each filling of the model, in a view whose property
  // "FitColumnsToContent" is true (the search lists set it); other views keep their widths.
  void FitColumnsWhenRowsCome(QAbstractItemModel* model);
  void ScheduleFit();
  void FitColumns(QHeaderView* header);
  std::vector<QModelIndex> FittedRows(const QAbstractItemModel* model) const;
  // Widens fitted columns, never narrows them, for the texts of rows first..last.
  void WidenColumnsFor(const QAbstractItemModel* model, int first, int last);
  void HeaderClicked(int logicalIndex);
  void UpdateFilterBar();
  void UpdateFooter();
  void ShowGrouped(bool grouped);
  void SpanGroupRows();
  void ConnectSelection(QAbstractItemView* view);
  // The stored row of a data row of the active view (grid mode: its number); -1 for a group,
  // footer or detail row.
  int StoreRowOf(const QModelIndex& index) const;
  void ShowHeaderMenu(QHeaderView* header, const QPoint& at);

  // header strips and column filters
  void InstallFilterHeaders();
  void SetUpHeaderStrips();
  void FollowActiveHeader();
  void UpdateBandHeader();
  bool IsColumnFilterable(int logicalIndex) const;
  const std::vector<FilterCondition>& ColumnFilter(const Column* column) const;
  void ApplyColumnFilter(const Column* column, std::vector<FilterCondition> conditions);

  BandHeader* bandHeader_ = nullptr;
  std::optional<bool> bandHeadersVisible_;
  bool columnFiltering_ = true;

  ViewState state_;
  QLabel* filterBar_;
  QStackedWidget* stack_;
  QTableView* table_;
  TreeView* tree_;
  FooterRow* footer_;
  grid::QueryModel* queryModel_ = nullptr;
  grid::MemoryModel* memoryModel_ = nullptr;
  bool applying_ = false;
  bool fitScheduled_ = false;
  bool rowsFitted_ = false;
  DetailHost* detailHost_ = nullptr;
  GroupByBox* groupBox_ = nullptr;
};

}  // namespace grid
