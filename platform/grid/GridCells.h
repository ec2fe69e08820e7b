#pragma once
// What a grid cell shows for a role: shared by the grid-mode and the in-memory model.

#include <QtCore/QVariant>

#include "platform/grid/GridColumn.h"
#include "platform/grid/GridRowStore.h"

// The value of a stored cell for a display, edit, check-state or alignment role.
QVariant GridCellData(const TGridRowStore& store, int row, int field, const TGridColumn& column,
                      int role);
// Whether a check-box column's value counts as checked.
bool GridCellChecked(const QVariant& value);
// The stored value for a check state of a check-box column.
QVariant GridCheckValue(const TGridColumn& column, bool checked);
