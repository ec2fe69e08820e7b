#pragma once
// The one rule of a grid's rows, for its table and its tree alike. Home, End, the arrows and the
// pages select the row they move to, so that a list's buttons act on the row shown highlighted;
// Ctrl+Home and Ctrl+End go to the list's first and last record in the current column (Qt's
// table would slide to the first or last column), and select it where one row is selected.
// Where several rows may be selected, Shift extends the selection, and Ctrl with any of these
// keys moves the current row only, keeping the rows marked, as Qt's extended selection does;
// Ctrl+Space and Ctrl+click mark single rows among them.

#include <QtCore/QItemSelectionModel>

class QAbstractItemView;
class QEvent;
class QModelIndex;

namespace grid {

// What a view's selectionCommand answers: Qt's answer `qt`, except for a key that moves the
// current row, which selects that row alone.
QItemSelectionModel::SelectionFlags rowSelectionCommand(const QAbstractItemView& view,
                                                        QItemSelectionModel::SelectionFlags qt,
                                                        const QEvent* event);

// The logical index of the view's leftmost shown column (0 with none). A cell of a hidden column
// (a list's key in column 0) has no place in the view: Qt scrolls to none.
int firstShownColumn(const QAbstractItemView& view);

// Where Ctrl+Home and Ctrl+End go: the first or last selectable row of the rows the view shows
// (a tree's expanded ones included), in the column of the current index; invalid when the view
// shows none.
QModelIndex firstOrLastRow(const QAbstractItemView& view, bool last);

}  // namespace grid
