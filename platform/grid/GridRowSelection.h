#pragma once
// The one rule of a grid's rows: the row a key moves to is the selected row. Qt's extended
// selection moves only the focus frame on Ctrl+Home, Ctrl+End and Ctrl with the arrows and
// pages, and its single selection lets Ctrl take the selection off the row it reaches, so that a
// list's buttons acted on a row no longer shown highlighted. Shift still extends a selection of
// several rows, and Ctrl+Space and Ctrl+click still mark single rows among several.

#include <QtCore/QItemSelectionModel>

class QAbstractItemView;
class QEvent;

namespace grid {

// What a view's selectionCommand answers: Qt's answer `qt`, except for a key that moves the
// current row, which selects that row alone.
QItemSelectionModel::SelectionFlags rowSelectionCommand(const QAbstractItemView& view,
                                                        QItemSelectionModel::SelectionFlags qt,
                                                        const QEvent* event);

}  // namespace grid
