/*
 * Works out what a cell gives for an item role from its stored value and its column's settings.
 * Check-box and icon-only columns give no display text; their state or icon comes through other
 * roles.
 */
#include "platform/grid/GridCells_p.h"
#include "platform/grid/GridFormat.h"

namespace grid {

bool cellChecked(const QVariant& value) {
  if (value.isNull()) return false;
  // Text counts as checked only as "1" or "true" in any case, so the text "2" is unchecked while
  // the number 2 is checked.
  if (value.typeId() == QMetaType::QString)
    return value.toString() == u'1' || value.toString().compare(u"true", Qt::CaseInsensitive) == 0;
  return value.toDouble() != 0;
}

QVariant checkValue(const Column& column, bool checked) {
  if (column.CheckBoxKind == CheckBoxKind::ckInteger) return checked ? 1 : 0;
  return checked;
}

QVariant cellData(const RowStore& store, int row, int field, const Column& column, int role) {
  // A negative field stands for a column without a field in the store and gives nothing for any
  // role.
  if (field < 0) return {};
  switch (role) {
    case Qt::DisplayRole:
      if (column.CheckBoxKind != CheckBoxKind::ckNone || column.IconOnly) return {};
      return cellText(column, store.Value(row, field));
    case Qt::ToolTipRole:
      return column.IconOnly ? cellText(column, store.Value(row, field)) : QVariant();
    case Qt::DecorationRole:
      return column.Presenter ? column.Presenter(store.Value(row, field), role) : QVariant();
    case Qt::EditRole:
      return store.Value(row, field);
    case Qt::CheckStateRole:
      if (column.CheckBoxKind == CheckBoxKind::ckNone) return {};
      return cellChecked(store.Value(row, field)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      // Shown otherwise (a kind's name, a time of day), a number stands as the text does.
      if (store.IsNumeric(field) && column.CheckBoxKind == CheckBoxKind::ckNone &&
          !column.Presenter && !column.IsTimeOfDay())
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      return {};
    default:
      return {};
  }
}

}  // namespace grid
