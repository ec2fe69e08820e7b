#pragma once
// The column header of an in-memory grid with a filter button at the right of each column that
// takes a filter; the button is marked while the column is filtered. A press on the button
// opens the column's filter instead of sorting.
// A section dragged onto the group-by box groups the rows by it instead of moving.

#include <QtWidgets/QHeaderView>

#include <functional>

namespace grid {

class FilterHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit FilterHeader(QWidget* parent = nullptr);

  std::function<bool(int logicalIndex)> Filterable;
  std::function<bool(int logicalIndex)> Filtered;
  // Whether a section dragged and let go at this screen point is to group the rows (the
  // group-by box): the section then stays where it was and SectionDroppedForGrouping follows.
  std::function<bool(const QPoint& global)> GroupDropTarget;

  // The button of a section in viewport coordinates; empty when the section has none.
  QRect FilterButtonRect(int logicalIndex) const;

 signals:
  void FilterButtonClicked(int logicalIndex);
  void SectionDroppedForGrouping(int logicalIndex);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  // Room for the filter button besides caption and sort mark, so that a fitted column shows
  // its caption whole.
  QSize sectionSizeFromContents(int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool HasButton(int logicalIndex) const;
  int ButtonAt(const QPoint& position) const;  // the section whose button is there, else -1

  bool pressedOnButton_ = false;
  // A press on a section's caption (not its resize edge): where, and which section.
  QPoint pressedAt_;
  int draggedSection_ = -1;
};

}  // namespace grid
