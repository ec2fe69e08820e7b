#include "platform/grid/GridTreeView.h"

#include <QtGui/QResizeEvent>

#include <algorithm>

namespace grid {

QRect TreeView::visualRect(const QModelIndex& index) const {
  QRect rect = QTreeView::visualRect(index);
  if (rect.isValid() && index.column() == 0 && isFirstColumnSpanned(index.row(), index.parent()))
    rect.setRight(std::max(rect.right(), viewport()->width() - 1));
  return rect;
}

void TreeView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  if (event->size().width() != event->oldSize().width()) updateEditorGeometries();
}

}  // namespace grid
