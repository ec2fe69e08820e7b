#pragma once
// The rows of one detail level that belong to one master row, as a small table: read-only but
// for the check-box columns of an editable level.

#include "platform/grid/GridDetailLevel.h"

#include <QtCore/QAbstractTableModel>

#include <vector>

namespace grid {

class DetailRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `rows` are stored rows of the level, shown in this order.
  DetailRowsModel(DetailLevel* level, std::vector<int> rows, QObject* parent = nullptr);

  DetailLevel* Level() const { return level_; }
  int StoreRow(int row) const { return rows_[static_cast<size_t>(row)]; }
  // The summary of a column (by its SummaryKind) over these rows.
  QVariant Summary(const Column* column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const Column& ColumnAt(int column) const;
  int FieldOf(const Column& column) const;

  DetailLevel* level_;
  std::vector<int> rows_;
};

}  // namespace grid
