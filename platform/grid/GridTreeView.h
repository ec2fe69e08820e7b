#pragma once
// The tree of a grid view: rows spanning the first column (groups, a master's detail tables)
// reach the view's right edge, not just the end of the columns, so that a master grid of two
// narrow columns still shows its detail tables whole.

#include <QtWidgets/QTreeView>

namespace grid {

class TreeView : public QTreeView {
  Q_OBJECT
 public:
  using QTreeView::QTreeView;

  QRect visualRect(const QModelIndex& index) const override;

 protected:
  // The spanning rows follow the view's width, which the columns do not.
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace grid
