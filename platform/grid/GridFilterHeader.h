#pragma once
// The column header of an in-memory grid with a filter button at the right of each column that
// takes a filter; the button is marked while the column is filtered. A press on the button
// opens the column's filter instead of sorting.

#include <QtWidgets/QHeaderView>

#include <functional>

namespace grid {

class FilterHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit FilterHeader(QWidget* parent = nullptr);

  std::function<bool(int logicalIndex)> Filterable;
  std::function<bool(int logicalIndex)> Filtered;

  // The button of a section in viewport coordinates; empty when the section has none.
  QRect FilterButtonRect(int logicalIndex) const;

 signals:
  void FilterButtonClicked(int logicalIndex);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool HasButton(int logicalIndex) const;
  int ButtonAt(const QPoint& position) const;  // the section whose button is there, else -1

  bool pressedOnButton_ = false;
};

}  // namespace grid
