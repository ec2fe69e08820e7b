#include "platform/grid/GridCells.h"

#include "platform/grid/GridFormat.h"

bool GridCellChecked(const QVariant& value) {
  if (value.isNull()) return false;
  if (value.typeId() == QMetaType::QString)
    return value.toString() == u'1' || value.toString().compare(u"true", Qt::CaseInsensitive) == 0;
  return value.toDouble() != 0;
}

QVariant GridCheckValue(const TGridColumn& column, bool checked) {
  if (column.CheckBoxKind == TCheckBoxKind::ckInteger) return checked ? 1 : 0;
  return checked;
}

QVariant GridCellData(const TGridRowStore& store, int row, int field, const TGridColumn& column,
                      int role) {
  if (field < 0) return {};
  switch (role) {
    case Qt::DisplayRole:
      if (column.CheckBoxKind != TCheckBoxKind::ckNone) return {};
      return FormatGridValue(store.Value(row, field), column.DisplayFormat);
    case Qt::EditRole:
      return store.Value(row, field);
    case Qt::CheckStateRole:
      if (column.CheckBoxKind == TCheckBoxKind::ckNone) return {};
      return GridCellChecked(store.Value(row, field)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      if (store.IsNumeric(field) && column.CheckBoxKind == TCheckBoxKind::ckNone)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      return {};
    default:
      return {};
  }
}
