/*
 * Lays a colour under the cells of matching rows and leaves the rest of the painting to the
 * standard delegate.
 */
#include "framework/ui/MarkedRowDelegate.h"

#include <QtGui/QPainter>
#include <QtWidgets/QTreeWidget>

#include <utility>

namespace qdl {

MarkedRowDelegate::MarkedRowDelegate(QTreeWidget* tree, int column, QString text, QColor colour)
    : QStyledItemDelegate(tree),
      tree_(tree),
      column_(column),
      text_(std::move(text)),
      colour_(colour) {}

bool MarkedRowDelegate::IsMarked(const QModelIndex& index) const {
  // Compares the whole displayed text, case included, in the same row and under the same parent as
  // `index`.
  return index.siblingAtColumn(column_).data().toString() == text_;
}

void MarkedRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  // The fill has to come first, or it would cover the text; only the current cell goes without it,
  // not its whole row.
  if (index != tree_->currentIndex() && IsMarked(index)) painter->fillRect(option.rect, colour_);
  QStyledItemDelegate::paint(painter, option, index);
}

QColor confirmedRowColour() { return QColor(192, 220, 192); }

}  // namespace qdl
