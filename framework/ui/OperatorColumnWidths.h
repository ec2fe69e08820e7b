#pragma once
// The widths the operator dragged in a list stay with that list on this seat, whatever layout
// the list opens with: Setting.Ini [Spaltenbreiten], one line per list (its view path,
// "TfmLandSearch.dxDBGrid") with "column=width" pairs separated by ",".

namespace grid {
class ViewState;
}

namespace qdl {

// Gives the view's columns the widths stored for its list; they count as dragged.
void restoreOperatorColumnWidths(grid::ViewState& view);
// Stores the widths of the columns the operator dragged (or that were restored so); a list
// without any has its line emptied.
void saveOperatorColumnWidths(const grid::ViewState& view);

}  // namespace qdl
