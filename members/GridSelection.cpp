/*
 * Finds the chosen rows of a grid and reads their keys, for a grid fed by a query as well as for
 * one held in memory. Both public functions first check that the grid has data open, then get row
 * numbers from chosenRows and keys from keyOf, which picks the source of the key. GetSelectedID
 * cuts this down to one number, while GetSelectedIDs keeps the keys as text.
 */
#include "members/GridSelection.h"

#include "platform/grid/GridColumn.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridRowStore.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QAbstractItemView>

namespace gridselection {

bool isMultiSelect(const grid::View& view) {
  return view.ActiveView()->selectionMode() == QAbstractItemView::ExtendedSelection;
}

// The rows chosen: every selected one, or the focused one in single selection.
std::vector<int> chosenRows(const grid::View& view) {
  // A memory grid reports its rows through SelectedRows in either selection mode; the current
  // index serves only single selection without a memory model.
  if (isMultiSelect(view) || view.MemoryModel()) return view.SelectedRows();
  const QModelIndex current = view.ActiveView()->currentIndex();
  if (!current.isValid()) return {};
  return {current.row()};
}

// The key of a stored row; null when there is none.
QVariant keyOf(const grid::View& view, int row, int column) {
  // An open query supplies the key by row alone, so the column matters only for the memory model
  // below.
  if (const grid::QueryModel* query = view.QueryModel(); query && query->IsOpen())
    return query->Key(row);
  const grid::MemoryModel* memory = view.MemoryModel();
  const auto& columns = view.State().Columns();
  if (!memory || column < 0 || column >= static_cast<int>(columns.size())) return {};
  const int field =
      memory->Store().FieldIndex(columns[static_cast<std::size_t>(column)]->FieldName);
  return field < 0 ? QVariant() : memory->Store().Value(row, field);
}

bool isOpen(const grid::View& view) {
  if (const grid::QueryModel* query = view.QueryModel()) return query->IsOpen();
  return view.MemoryModel() != nullptr;
}

}  // namespace gridselection

int GetSelectedID(const grid::View& GridView, int Column) {
  if (!gridselection::isOpen(GridView)) return -1;
  const std::vector<int> rows = gridselection::chosenRows(GridView);
  if (rows.empty()) return -1;
  // Of several selected rows the focused one, which the keys moved to.
  const int row = rows.size() > 1 ? GridView.FocusedSelectedRow() : rows.front();
  const QVariant key = gridselection::keyOf(GridView, row, Column);
  bool ok = false;
  const int id = key.toInt(&ok);
  // A null key is tested apart from the conversion, since Qt can turn a null value into 0.
  return key.isNull() || !ok ? -1 : id;
}

bool GetSelectedIDs(const grid::View& GridView, int Column, QStringList& List) {
  List.clear();
  if (!gridselection::isOpen(GridView)) return false;
  for (const int row : gridselection::chosenRows(GridView)) {
    const QVariant key = gridselection::keyOf(GridView, row, Column);
    if (!key.isNull()) List << key.toString();
  }
  return !List.isEmpty();
}
