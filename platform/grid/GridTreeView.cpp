/*
 * Makes rows that span the tree's first column start at the leftmost shown section and run to the
 * viewport's right edge, for geometry, painting and clicks alike. These three share
 * FirstShownSection and Qt's own cell rectangle, so they agree on where the text of such a row
 * begins; ordinary rows go straight to QTreeView. Keyboard jumps to either end and the selection
 * flags go through row selection helpers.
 */
#include "platform/grid/GridTreeView.h"

#include "platform/grid/GridRowSelection.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHeaderView>

#include <algorithm>

namespace grid {

int TreeView::FirstShownSection() const {
  const QHeaderView* columns = header();
  // Visual order counts, since sections can be dragged: with logical sections 2, 0, 1 on screen
  // and 2 hidden, the answer is 0.
  for (int visual = 0; visual < columns->count(); ++visual) {
    const int logical = columns->logicalIndex(visual);
    if (!columns->isSectionHidden(logical)) return logical;
  }
  return -1;
}

void TreeView::FollowFirstShownColumn() {
  const int first = FirstShownSection();
  // With every section hidden the tree position stays where it was.
  if (first >= 0 && treePosition() != first) setTreePosition(first);
}

QRect TreeView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || !isFirstColumnSpanned(index.row(), index.parent()))
    return QTreeView::visualRect(index);
  const int first = FirstShownSection();
  // Column 0 and the first shown column both stand for the whole spanned row; other cells keep
  // Qt's rectangle.
  if (index.column() != 0 && index.column() != first) return QTreeView::visualRect(index);
  QRect rect = QTreeView::visualRect(first >= 0 ? index.siblingAtColumn(first) : index);
  // An invalid rectangle must stay invalid rather than be stretched; in a viewport 500 wide, a
  // right edge of 180 becomes 499.
  if (rect.isValid()) rect.setRight(std::max(rect.right(), viewport()->width() - 1));
  return rect;
}

void TreeView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  // Open editors are placed by visualRect, whose right edge depends on the viewport's width but
  // not on its height.
  if (event->size().width() != event->oldSize().width()) updateEditorGeometries();
}

void TreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
  const int first = FirstShownSection();
  if (first <= 0 || !isFirstColumnSpanned(index.row(), index.parent())) {
    QTreeView::drawRow(painter, option, index);
    return;
  }
  // As Qt draws a spanning row, from the first shown column to the right edge.
  const QModelIndex cell = index.siblingAtColumn(first);
  const int left = columnViewportPosition(first);
  // Indentation pushes the text right: with the section at 40 and the cell at 80, the 40 pixels
  // between hold the branches.
  const int textLeft = std::max(left, QTreeView::visualRect(cell).left());
  QStyleOptionViewItem item = option;
  item.viewItemPosition = QStyleOptionViewItem::OnlyOne;
  if (selectionModel() && selectionModel()->isSelected(cell)) item.state |= QStyle::State_Selected;
  const QRect branches(left, option.rect.y(), textLeft - left, option.rect.height());
  if (branches.width() > 0) {
    item.rect = branches;
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &item, painter, this);
    drawBranches(painter, branches, index);
  }
  item.rect = QRect(textLeft, option.rect.y(), std::max(0, viewport()->width() - textLeft),
                    option.rect.height());
  style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &item, painter, this);
  itemDelegateForIndex(cell)->paint(painter, item, cell);
}

void TreeView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const QModelIndex index = indexAt(at);
  const int first = FirstShownSection();
  if (first > 0 && event->button() == Qt::LeftButton && index.isValid() &&
      isFirstColumnSpanned(index.row(), index.parent()) && model()->hasChildren(index)) {
    // The expander stands just before the text, as drawRow puts it.
    const int textLeft = QTreeView::visualRect(index.siblingAtColumn(first)).left();
    // The zone is one indentation wide: with the text at 80 and an indentation of 20, x from 60 to
    // 79 toggles the row. The press is not passed on to Qt, so it does not select the row.
    if (at.x() < textLeft && at.x() >= textLeft - indentation()) {
      setExpanded(index, !isExpanded(index));
      return;
    }
  }
  QTreeView::mousePressEvent(event);
}

QModelIndex TreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if ((action != MoveHome && action != MoveEnd) || !modifiers.testFlag(Qt::ControlModifier))
    return QTreeView::moveCursor(action, modifiers);
  const QModelIndex row = firstOrLastRow(*this, action == MoveEnd);
  // Selected here as the one rule says (Shift extends as Qt does, and Ctrl keeps the rows
  // marked where several may be): Qt would select the row it finds at the place the row is
  // drawn, which in a long tree is a page above it.
  if (row.isValid() && selectionModel() && selectionMode() != NoSelection &&
      !modifiers.testFlag(Qt::ShiftModifier))
    selectionModel()->setCurrentIndex(
        row, selectionMode() == ExtendedSelection
                 ? QItemSelectionModel::NoUpdate
                 : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return row;
}

QItemSelectionModel::SelectionFlags TreeView::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
  // Qt's flags are worked out first and handed on with the event, so the shared row rule has the
  // last word.
  return rowSelectionCommand(*this, QTreeView::selectionCommand(index, event), event);
}

}  // namespace grid
