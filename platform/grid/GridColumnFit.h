#pragma once
// How wide a list's column is made at first sight, for every list of the program (the grid, its
// detail tables, an edit window's detail lists): its caption and the texts of the rows a first
// look shows, whole, within a limit that leaves room for the other columns.

#include <QtCore/QString>

#include <functional>

class QFontMetrics;

namespace grid {

inline constexpr int kFittedRows = 50;         // the rows a first look at the list shows
inline constexpr int kFittedWidthLimit = 320;  // no text widens a column beyond this
inline constexpr int kFittedCellPadding = 12;  // the cell's margins and focus frame

// The widest of the first kFittedRows of `rows` cells with the cell's padding; `text` gives a
// row's text, `indent` (where given) the room a row's cell loses to a tree's levels.
int widestCellText(const QFontMetrics& metrics, int rows, const std::function<QString(int)>& text,
                   const std::function<int(int)>& indent = {});

// A column's width for the width it has (its caption's, or one set before) and its widest cell:
// the cell whole up to the limit; what it has stays.
int fittedColumnWidth(int width, int widestCell);

}  // namespace grid
