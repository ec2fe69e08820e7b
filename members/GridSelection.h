#pragma once
// The keys of the rows chosen in a grid, for the overview windows of other areas that act on
// selected rows: in grid mode the key field "ID" of the query, in memory mode the value of a
// given grid column.

#include <QtCore/QStringList>

namespace grid {
class View;
}

// The key of the focused row (single selection), or of the focused one of the selected rows
// (else the first of them, multiple selection); -1 when the grid has no rows open, nothing is
// selected or the key is NULL.
// `Column` is the index of the grid column holding the key (memory mode).
int GetSelectedID(const grid::View& GridView, int Column);
// The keys of all selected rows (or of the focused row in single selection) as text; true when
// at least one was added.
bool GetSelectedIDs(const grid::View& GridView, int Column, QStringList& List);
