#pragma once
// What a grid cell shows for a role: shared by the grid-mode and the in-memory model.

#include "platform/grid/GridColumn.h"
#include "platform/grid/GridRowStore.h"

#include <QtCore/QVariant>

namespace grid {

// The value of a stored cell for a display, edit, check-state or alignment role.
QVariant cellData(const RowStore& store, int row, int field, const Column& column, int role);
// Whether a check-box column's value counts as checked.
bool cellChecked(const QVariant& value);
// The stored value for a check state of a check-box column.
QVariant checkValue(const Column& column, bool checked);

}  // namespace grid
