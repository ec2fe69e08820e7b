#pragma once
// In-memory grids (overviews, entry dialogs): the rows live in the model, filtered by column
// filters, sorted locally, grouped by the view's group columns into group rows with group
// footers, with a total footer, and editable in check-box and number columns.

#include "platform/grid/GridFilter.h"
#include "platform/grid/GridRowStore.h"
#include "platform/grid/GridViewState.h"

#include <QtCore/QAbstractItemModel>
#include <QtGui/QColor>

#include <functional>
#include <map>

namespace db {
class Statement;
}

namespace grid {

class MemoryModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  // The model's columns are the view's columns in item order, bound to the fields by name.
  MemoryModel(ViewState* view, QObject* parent = nullptr);
  ~MemoryModel() override;

  // Drops all rows and takes new fields.
  void SetFields(const QStringList& fieldNames);
  // Appends a row (values in field order); call Rebuild() after a batch of rows.
  int AppendRow(const QVariantList& values);
  // Appends an empty row to fill field by field through Store() (SetText, SetInt64,
  // SetDateTime): a list the program makes itself, without a variant for each value.
  int AppendEmptyRow() { return store_.AppendEmptyRow(); }
  // Replaces the rows by those of an open cursor (its fields become the model's). Throws
  // db::SqlError.
  void LoadFrom(db::Statement& statement);
  const RowStore& Store() const { return store_; }
  // The rows to fill after AppendEmptyRow(); call Rebuild() after a batch of rows.
  RowStore& Store() { return store_; }
  // Filters, sorts and groups the rows anew.
  void Rebuild();

  // Rows by key (search lists in memory mode): the key column is one of the program's own names.
  QString KeyFieldName = QStringLiteral("ID");
  QVariant Key(int storeRow) const;         // null when out of range or without key column
  int RowOfKey(const QVariant& key) const;  // the stored row; -1 when absent
  // Writes `values` (field name -> value) into the stored row with `key`, or appends one when
  // there is none and `appendWhenMissing`, then rebuilds. Returns the stored row, -1 when
  // nothing was written.
  int UpdateRow(const QVariant& key, const QVariantMap& values, bool appendWhenMissing);
  // Whether the rebuild under way shows a row that UpdateRow wrote: no new filling, so the
  // view keeps the widths it fitted (RowUpdated follows).
  bool UpdatingRow() const { return updatingRow_; }
  // Removes the stored row with `key` (no rebuild: call Rebuild() after a batch).
  void RemoveRowOfKey(const QVariant& key);
  // Where a stored row is shown; invalid when it is filtered out.
  QModelIndex IndexOfStoreRow(int storeRow) const;

  bool ShowGroupFooters = true;
  // A group row names its summaries too, so that a collapsed group shows its total
  // ("Art : Kurs (3) – Anzahl Teilnehmer, Summe: 12").
  bool SummariesInGroupRows = false;
  bool Editable = false;  // check-box and number columns take input
  // Background of data rows: a fixed colour (such as sky blue) and/or per stored row.
  QColor ContentColor;
  std::function<QColor(int storeRow)> RowBackground;

  // Column filters; the filter bar shows FilterText().
  void SetColumnFilter(const Column* column, std::vector<FilterCondition> conditions);
  // The conditions on one column; empty when it is not filtered.
  const std::vector<FilterCondition>& ColumnFilter(const Column* column) const;
  void ClearFilters();
  bool HasFilter() const { return !filters_.empty(); }
  QString FilterText() const;
  int FilteredRowCount() const { return static_cast<int>(visibleRows_.size()); }

  // Summaries by each column's SummaryKind: over all filtered rows, or one group's rows.
  QVariant TotalSummary(const Column* column) const;
  QVariant GroupSummary(const QModelIndex& groupRow, const Column* column) const;

  enum class RowType { rkData, rkGroup, rkGroupFooter };
  RowType RowKind(const QModelIndex& index) const;
  int StoreRow(const QModelIndex& index) const;  // -1 for group and footer rows
  QVariant GroupValue(const QModelIndex& groupRow) const;
  int GroupRowCount(const QModelIndex& groupRow) const;  // data rows in the group
  // The filtered, sorted stored rows in display order.
  const std::vector<int>& VisibleRows() const { return visibleRows_; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  void SummariesChanged();
  // UpdateRow wrote the stored row and the rows are rebuilt.
  void RowUpdated(int storeRow);

 private:
  struct Node;  // GridMemoryModel_p.h

  bool updatingRow_ = false;

  void BindFields();
  // Empties the model around `replaceStore`, which puts the new fields or rows in place.
  void ResetRows(const std::function<void()>& replaceStore);
  int FieldOf(const Column* column) const;
  int FieldOfColumn(int column) const;
  void BuildGroups();
  void ComputeSummaries();
  QVariant Summary(const Node& node, int column) const;
  const Node* NodeOf(const QModelIndex& index) const;  // the node a group row stands for
  bool IsFilteredOrGrouped(const Column* column) const;

  ViewState* view_;
  RowStore store_;
  std::vector<int> columnFields_;
  std::map<const Column*, std::vector<FilterCondition>> filters_;
  std::vector<int> visibleRows_;
  std::vector<Node> nodes_;  // nodes_[0] is the root
};

}  // namespace grid
