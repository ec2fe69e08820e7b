#pragma once
// The tree of a grid view: rows spanning the first column (groups, a master's detail tables)
// reach the view's right edge, not just the end of the columns, so that a master grid of two
// narrow columns still shows its detail tables whole. They start at the first shown column,
// which carries the tree's expanders, whether column 0 is hidden or moved. Its keys select the
// row they move to (GridRowSelection.h).

#include <QtWidgets/QTreeView>

namespace grid {

class TreeView : public QTreeView {
  Q_OBJECT
 public:
  using QTreeView::QTreeView;

  QRect visualRect(const QModelIndex& index) const override;

  // The logical index of the leftmost shown column, -1 with none.
  int FirstShownSection() const;
  // Puts the expanders and the indentation into the first shown column; Qt keeps them in
  // column 0, whether shown or not.
  void FollowFirstShownColumn();

 protected:
  // The spanning rows follow the view's width, which the columns do not.
  void resizeEvent(QResizeEvent* event) override;
  // Qt paints a spanning row in column 0 only, so nothing where that column is hidden.
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  // ... and looks for a spanning row's expander in column 0 too.
  void mousePressEvent(QMouseEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
};

}  // namespace grid
