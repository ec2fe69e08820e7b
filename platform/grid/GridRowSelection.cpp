#include "platform/grid/GridRowSelection.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>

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

}  // namespace

QItemSelectionModel::SelectionFlags rowSelectionCommand(const QAbstractItemView& view,
                                                        QItemSelectionModel::SelectionFlags qt,
                                                        const QEvent* event) {
  if (!event || event->type() != QEvent::KeyPress) return qt;
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (!movesCurrentRow(key->key())) return qt;
  switch (view.selectionMode()) {
    case QAbstractItemView::ExtendedSelection:
      // Shift extends from the anchor to the row reached, which is selected with the others.
      if (key->modifiers().testFlag(Qt::ShiftModifier)) return qt;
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

}  // namespace grid
