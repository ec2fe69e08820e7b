#include "platform/grid/GridRowSelection.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

namespace grid {

namespace {

bool movesCurrentRow(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

// The column a row move lands in: the current one, else the leftmost shown.
int columnKept(const QAbstractItemView& view) {
  const QModelIndex current = view.currentIndex();
  return current.isValid() ? current.column() : firstShownColumn(view);
}

}  // namespace

int firstShownColumn(const QAbstractItemView& view) {
  const QHeaderView* header = nullptr;
  if (const auto* table = qobject_cast<const QTableView*>(&view))
    header = table->horizontalHeader();
  if (const auto* tree = qobject_cast<const QTreeView*>(&view)) header = tree->header();
  for (int visual = 0; header && visual < header->count(); ++visual)
    if (!header->isSectionHidden(header->logicalIndex(visual))) return header->logicalIndex(visual);
  return 0;
}

QItemSelectionModel::SelectionFlags rowSelectionCommand(const QAbstractItemView& view,
                                                        QItemSelectionModel::SelectionFlags qt,
                                                        const QEvent* event) {
  if (!event || event->type() != QEvent::KeyPress) return qt;
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (!movesCurrentRow(key->key())) return qt;
  switch (view.selectionMode()) {
    case QAbstractItemView::ExtendedSelection:
      // Shift extends from the anchor to the row reached, which is selected with the others;
      // Ctrl with any move (an arrow, a page, the list's first or last row) moves the current
      // row and keeps the rows marked.
      if (key->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier)) return qt;
      break;
    case QAbstractItemView::SingleSelection:
      break;
    default:
      return qt;
  }
  QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
  if (view.selectionBehavior() == QAbstractItemView::SelectRows) flags |= QItemSelectionModel::Rows;
  if (view.selectionBehavior() == QAbstractItemView::SelectColumns)
    flags |= QItemSelectionModel::Columns;
  return flags;
}

QModelIndex firstOrLastRow(const QAbstractItemView& view, bool last) {
  const QAbstractItemModel* model = view.model();
  if (!model) return {};
  const auto* tree = qobject_cast<const QTreeView*>(&view);
  QModelIndex row;
  if (last) {
    // Down through the last rows of expanded groups and masters to the last row shown.
    for (QModelIndex parent;;) {
      const int count = model->rowCount(parent);
      if (count == 0) break;
      row = model->index(count - 1, 0, parent);
      if (!tree || !tree->isExpanded(row)) break;
      parent = row;
    }
  } else {
    row = model->index(0, 0);
  }
  // A master's detail row is not a record: the master before it is.
  while (row.isValid() && !model->flags(row).testFlag(Qt::ItemIsSelectable)) {
    if (tree)
      row = last ? tree->indexAbove(row) : tree->indexBelow(row);
    else
      row = model->index(row.row() + (last ? -1 : 1), 0);
  }
  return row.isValid() ? row.siblingAtColumn(columnKept(view)) : row;
}

}  // namespace grid
