#pragma once
// The rows of one detail level that belong to one master row, as a small table: read-only but
// for the check-box columns of an editable level.

#include <QtCore/QAbstractTableModel>
#include <vector>

#include "platform/grid/GridDetailLevel.h"

class TGridDetailRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `rows` are stored rows of the level, shown in this order.
  TGridDetailRowsModel(TGridDetailLevel* level, std::vector<int> rows, QObject* parent = nullptr);

  TGridDetailLevel* Level() const { return level_; }
  int StoreRow(int row) const { return rows_[static_cast<size_t>(row)]; }
  // The summary of a column (by its SummaryKind) over these rows.
  QVariant Summary(const TGridColumn* column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const TGridColumn& Column(int column) const;
  int FieldOf(const TGridColumn& column) const;

  TGridDetailLevel* level_;
  std::vector<int> rows_;
};
