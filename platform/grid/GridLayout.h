#pragma once
// Grid layouts as text: lines "<path><suffix>.<name>=<value>" holding the order, bands, widths,
// hidden columns, sorting and grouping of one grid view. The same text lives in the settings
// file's grid-layout list and in the stored layouts of the search lists.

#include <QtCore/QStringList>

#include <functional>

namespace grid {

class ViewState;

// Flags of SaveGridViewLayout.
enum LayoutFlag {
  glSortingUnlessGridMode = 1,  // sorting, except for a data-bound view in grid mode
  glSortingAlways = 2,
  glGrouping = 4,
};

// The list used wherever a null list is passed. The program points it at the settings file's
// grid-layout list, which lives only while the settings files are open, so it is asked for at each
// use; while the source gives none (or none is set) a null list does nothing.
void setLayoutSettingsList(std::function<QStringList*()> source);
QStringList* layoutSettingsList();

}  // namespace grid

// Replaces the view's lines in `list` by its current layout.
void SaveGridViewLayout(const grid::ViewState& view, int flags, QStringList* list,
                        const QString& keySuffix = {});
// Applies the view's lines of `list`; missing or unreadable values keep the view's own.
void LoadGridViewLayout(grid::ViewState& view, const QStringList* list,
                        const QString& keySuffix = {});
// Removes the view's lines from `list`.
void DeleteGridViewLayout(const grid::ViewState& view, QStringList* list,
                          const QString& keySuffix = {});
