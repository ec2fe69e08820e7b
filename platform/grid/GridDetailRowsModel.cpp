#include "platform/grid/GridDetailRowsModel.h"

#include "platform/grid/GridCells.h"
#include "platform/grid/GridFilter.h"

TGridDetailRowsModel::TGridDetailRowsModel(TGridDetailLevel* level, std::vector<int> rows,
                                           QObject* parent)
    : QAbstractTableModel(parent), level_(level), rows_(std::move(rows)) {}

const TGridColumn& TGridDetailRowsModel::Column(int column) const {
  return *level_->State().Columns()[static_cast<size_t>(column)];
}

int TGridDetailRowsModel::FieldOf(const TGridColumn& column) const {
  return column.FieldName.isEmpty() ? -1 : level_->Store().FieldIndex(column.FieldName);
}

int TGridDetailRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TGridDetailRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(level_->State().Columns().size());
}

QVariant TGridDetailRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TGridColumn& column = Column(index.column());
  return GridCellData(level_->Store(), StoreRow(index.row()), FieldOf(column), column, role);
}

Qt::ItemFlags TGridDetailRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  const TGridColumn& column = Column(index.column());
  if (level_->Editable && !column.ReadOnly && column.CheckBoxKind != TCheckBoxKind::ckNone &&
      FieldOf(column) >= 0)
    return flags | Qt::ItemIsUserCheckable;
  return flags;
}

bool TGridDetailRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable)) return false;
  const TGridColumn& column = Column(index.column());
  level_->Store().SetValue(StoreRow(index.row()), FieldOf(column),
                           GridCheckValue(column, value.toInt() == Qt::Checked));
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

QVariant TGridDetailRowsModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  return Column(section).Caption;
}

QVariant TGridDetailRowsModel::Summary(const TGridColumn* column) const {
  const int field = FieldOf(*column);
  if (field < 0 || column->SummaryKind == TSummaryKind::skNone) return {};
  const TGridRowStore& store = level_->Store();
  int count = 0;
  double sum = 0;
  QVariant best;
  for (const int row : rows_) {
    if (store.IsNull(row, field)) continue;
    ++count;
    sum += store.NumberValue(row, field);
    const QVariant value = store.Value(row, field);
    const int order = best.isNull() ? 0 : CompareGridValues(value, best);
    if (best.isNull() || (column->SummaryKind == TSummaryKind::skMin ? order < 0 : order > 0))
      best = value;
  }
  switch (column->SummaryKind) {
    case TSummaryKind::skCount:
      return count;
    case TSummaryKind::skSum:
      return store.IsNumeric(field) ? QVariant(sum) : QVariant();
    case TSummaryKind::skAverage:
      return store.IsNumeric(field) && count > 0 ? QVariant(sum / count) : QVariant();
    default:
      return best;
  }
}
