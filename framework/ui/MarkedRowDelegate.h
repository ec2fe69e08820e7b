#pragma once
// Paints the rows of a tree whose cell in one column holds a given text with a background
// colour (the confirmed participants of a holiday turn or a sports event); the focused cell
// keeps the selection's colours, so that it stays visible.

#include <QtGui/QColor>
#include <QtWidgets/QStyledItemDelegate>

class QTreeWidget;

namespace qdl {

class MarkedRowDelegate : public QStyledItemDelegate {
 public:
  MarkedRowDelegate(QTreeWidget* tree, int column, QString text, QColor colour);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // Whether the row of `index` is painted in the colour (the focused cell aside).
  bool IsMarked(const QModelIndex& index) const;
  const QColor& Colour() const { return colour_; }

 private:
  QTreeWidget* tree_;
  int column_;
  QString text_;
  QColor colour_;
};

// The light green of confirmed participants' rows.
QColor confirmedRowColour();

}  // namespace qdl
