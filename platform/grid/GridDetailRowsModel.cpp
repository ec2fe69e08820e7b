/*
 * Presents a fixed list of a level's stored rows as a flat table. Columns come from the level's
 * view state and cell values straight from its store, so nothing is copied but the row numbers.
 * Ticking a check box writes back into that shared store. Since the row numbers are taken once at
 * construction, a model must not outlive a replacement of the level's rows.
 */
#include "platform/grid/GridCells_p.h"
#include "platform/grid/GridDetailRowsModel_p.h"
#include "platform/grid/GridFilter.h"

namespace grid {

DetailRowsModel::DetailRowsModel(DetailLevel* level, std::vector<int> rows, QObject* parent)
    : QAbstractTableModel(parent), level_(level), rows_(std::move(rows)) {}

// Does no range check: `column` must lie within the view state's columns.
const Column& DetailRowsModel::ColumnAt(int column) const {
  return *level_->State().Columns()[static_cast<size_t>(column)];
}

// Gives -1 for a column bound to no field; flags() and Summary() test for that.
int DetailRowsModel::FieldOf(const Column& column) const {
  return column.FieldName.isEmpty() ? -1 : level_->Store().FieldIndex(column.FieldName);
}

int DetailRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DetailRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(level_->State().Columns().size());
}

QVariant DetailRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Column& column = ColumnAt(index.column());
  return cellData(level_->Store(), StoreRow(index.row()), FieldOf(column), column, role);
}

Qt::ItemFlags DetailRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  const Column& column = ColumnAt(index.column());
  // A box takes input only if the level is editable, the column is not read-only, shows a check
  // box and has a field to write to.
  if (level_->Editable && !column.ReadOnly && column.CheckBoxKind != CheckBoxKind::ckNone &&
      FieldOf(column) >= 0)
    return flags | Qt::ItemIsUserCheckable;
  return flags;
}

bool DetailRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Going by flags() keeps one rule for what is shown as editable and what is accepted.
  if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable)) return false;
  const Column& column = ColumnAt(index.column());
  // Anything but Qt::Checked is stored as unchecked, a partially checked state included.
  level_->Store().SetValue(StoreRow(index.row()), FieldOf(column),
                           checkValue(column, value.toInt() == Qt::Checked));
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

QVariant DetailRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  return ColumnAt(section).Caption;
}

// Gathers all figures in one pass and picks one at the end. Nulls are skipped and do not count:
// for 4, null and 8 the count is 2, the sum 12, the average 6, the minimum 4 and the maximum 8.
QVariant DetailRowsModel::Summary(const Column* column) const {
  const int field = FieldOf(*column);
  if (field < 0 || column->SummaryKind == SummaryKind::skNone) return {};
  const RowStore& store = level_->Store();
  int count = 0;
  double sum = 0;
  QVariant best;
  for (const int row : rows_) {
    if (store.IsNull(row, field)) continue;
    ++count;
    sum += store.NumberValue(row, field);
    const QVariant value = store.Value(row, field);
    const int order = best.isNull() ? 0 : compareValues(value, best);
    // The first value that is not null is taken as it is; later ones must be strictly better, so
    // the earlier of two equals stays.
    if (best.isNull() || (column->SummaryKind == SummaryKind::skMin ? order < 0 : order > 0))
      best = value;
  }
  switch (column->SummaryKind) {
    case SummaryKind::skCount:
      return count;
    case SummaryKind::skSum:
      return store.IsNumeric(field) ? QVariant(sum) : QVariant();
    case SummaryKind::skAverage:
      // With no values left there is nothing to divide by, so the average is empty, whereas a
      // numeric sum is then 0.
      return store.IsNumeric(field) && count > 0 ? QVariant(sum / count) : QVariant();
    default:
      // Minimum and maximum end here; the result is empty if every row was null.
      return best;
  }
}

}  // namespace grid
