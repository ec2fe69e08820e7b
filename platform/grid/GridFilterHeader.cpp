#include "platform/grid/GridFilterHeader.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <utility>

namespace grid {

namespace {
constexpr int kButtonWidth = 14;
constexpr int kResizeGrip = 4;  // left free at the section's edge for resizing
}  // namespace

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

bool FilterHeader::HasButton(int logicalIndex) const {
  return Filterable && logicalIndex >= 0 && logicalIndex < count() &&
         !isSectionHidden(logicalIndex) && sectionSize(logicalIndex) >= 3 * kButtonWidth &&
         Filterable(logicalIndex);
}

QRect FilterHeader::FilterButtonRect(int logicalIndex) const {
  if (!HasButton(logicalIndex)) return {};
  const int right = sectionViewportPosition(logicalIndex) + sectionSize(logicalIndex) - kResizeGrip;
  return QRect(right - kButtonWidth, 0, kButtonWidth, viewport()->height());
}

int FilterHeader::ButtonAt(const QPoint& position) const {
  const int logical = logicalIndexAt(position);
  return FilterButtonRect(logical).contains(position) ? logical : -1;
}

void FilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!HasButton(logicalIndex)) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  // caption and sort mark in the narrower rest, so that the button hides neither
  const QRect buttonArea(rect.right() - kButtonWidth - kResizeGrip + 1, rect.top(),
                         kButtonWidth + kResizeGrip, rect.height());
  painter->save();
  QHeaderView::paintSection(painter, rect.adjusted(0, 0, -buttonArea.width(), 0), logicalIndex);
  painter->restore();
  QStyleOptionHeader section;
  section.initFrom(this);
  section.rect = buttonArea;
  section.orientation = Qt::Horizontal;
  style()->drawControl(QStyle::CE_HeaderSection, &section, painter, this);
  QStyleOption arrow;
  arrow.initFrom(this);
  arrow.rect = QRect(buttonArea.left(), rect.top(), kButtonWidth, rect.height())
                   .adjusted(3, rect.height() / 2 - 4, -3, -(rect.height() / 2 - 4));
  if (Filtered && Filtered(logicalIndex)) {
    const QColor mark = palette().color(QPalette::Highlight);
    arrow.palette.setColor(QPalette::ButtonText, mark);
    arrow.palette.setColor(QPalette::WindowText, mark);
    arrow.palette.setColor(QPalette::Text, mark);
  }
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
}

void FilterHeader::mousePressEvent(QMouseEvent* event) {
  const int logical =
      event->button() == Qt::LeftButton ? ButtonAt(event->position().toPoint()) : -1;
  if (logical < 0) {
    QHeaderView::mousePressEvent(event);
    return;
  }
  pressedOnButton_ = true;
  event->accept();
  emit FilterButtonClicked(logical);
}

void FilterHeader::mouseMoveEvent(QMouseEvent* event) {
  if (!pressedOnButton_) QHeaderView::mouseMoveEvent(event);
}

void FilterHeader::mouseReleaseEvent(QMouseEvent* event) {
  if (std::exchange(pressedOnButton_, false)) {
    event->accept();
    return;
  }
  QHeaderView::mouseReleaseEvent(event);
}

void FilterHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  if (ButtonAt(event->position().toPoint()) < 0) QHeaderView::mouseDoubleClickEvent(event);
}

}  // namespace grid
