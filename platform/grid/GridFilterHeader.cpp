/*
 * Extends the standard header by a filter button per filterable section and by dropping a section
 * on an outside target. Painting, hit testing and mouse handling all ask HasButton, directly or
 * through FilterButtonRect, so a button that is not drawn cannot be pressed. A press on a button
 * is kept from the base class together with the moves and the release that follow it. Other
 * presses go to the base class as usual, while the pressed section is remembered in case the
 * release lands on the group target.
 */
#include "platform/grid/GridFilterHeader.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <algorithm>
#include <utility>

namespace grid {

namespace {
constexpr int kButtonWidth = 14;
constexpr int kResizeGrip = 4;  // left free at the section's edge for resizing
}  // namespace

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

// The range is checked before the callback is asked, since logicalIndexAt gives -1 beyond the last
// section. A section narrower than 42 pixels, three button widths, gets no button.
bool FilterHeader::HasButton(int logicalIndex) const {
  return Filterable && logicalIndex >= 0 && logicalIndex < count() &&
         !isSectionHidden(logicalIndex) && sectionSize(logicalIndex) >= 3 * kButtonWidth &&
         Filterable(logicalIndex);
}

QRect FilterHeader::FilterButtonRect(int logicalIndex) const {
  if (!HasButton(logicalIndex)) return {};
  // A section at 100 with width 80 has its button at 162 to 175; the pixels 176 to 179 stay free
  // for the resize grip.
  const int right = sectionViewportPosition(logicalIndex) + sectionSize(logicalIndex) - kResizeGrip;
  return QRect(right - kButtonWidth, 0, kButtonWidth, viewport()->height());
}

int FilterHeader::ButtonAt(const QPoint& position) const {
  const int logical = logicalIndexAt(position);
  // For -1 the rectangle is empty and contains no point, so a position outside the sections needs
  // no check of its own.
  return FilterButtonRect(logical).contains(position) ? logical : -1;
}

QSize FilterHeader::sectionSizeFromContents(int logicalIndex) const {
  QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  if (Filterable && logicalIndex >= 0 && logicalIndex < count() && Filterable(logicalIndex))
    size.setWidth(std::max(size.width() + kButtonWidth + kResizeGrip, 3 * kButtonWidth));
  return size;
}

void FilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!HasButton(logicalIndex)) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  // caption and sort mark in the narrower rest, so that the button hides neither
  const QRect buttonArea(rect.right() - kButtonWidth - kResizeGrip + 1, rect.top(),
                         kButtonWidth + kResizeGrip, rect.height());
  // The base class may leave the painter's pen, font or clipping changed, and the button is drawn
  // with the same painter.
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
  // In a header 24 pixels high this leaves an 8 by 8 square for the arrow, centred in the button.
  arrow.rect = QRect(buttonArea.left(), rect.top(), kButtonWidth, rect.height())
                   .adjusted(3, rect.height() / 2 - 4, -3, -(rect.height() / 2 - 4));
  if (Filtered && Filtered(logicalIndex)) {
    const QColor mark = palette().color(QPalette::Highlight);
    // Which palette role colours the arrow is up to the style, so the mark goes into three of
    // them.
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
    draggedSection_ = -1;
    const QPoint at = event->position().toPoint();
    const int section = logicalIndexAt(at);
    if (event->button() == Qt::LeftButton && section >= 0 && sectionsMovable()) {
      const int left = sectionViewportPosition(section);
      const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
      // The grip margin at both edges belongs to resizing. With a margin of 4, a section at 100 of
      // width 80 can be dragged to the group target from 104 to 175.
      if (at.x() >= left + grip && at.x() < left + sectionSize(section) - grip) {
        draggedSection_ = section;
        pressedAt_ = at;
      }
    }
    QHeaderView::mousePressEvent(event);
    return;
  }
  // Set before the signal, so that mouse events handled while a slot runs already find it.
  pressedOnButton_ = true;
  event->accept();
  emit FilterButtonClicked(logical);
}

void FilterHeader::mouseMoveEvent(QMouseEvent* event) {
  // The base class has not seen the press on the button and must not take these moves for a drag.
  if (!pressedOnButton_) QHeaderView::mouseMoveEvent(event);
}

void FilterHeader::mouseReleaseEvent(QMouseEvent* event) {
  if (std::exchange(pressedOnButton_, false)) {
    event->accept();
    return;
  }
  const int dragged = std::exchange(draggedSection_, -1);
  if (dragged < 0 || event->button() != Qt::LeftButton || !GroupDropTarget ||
      !GroupDropTarget(event->globalPosition().toPoint())) {
    QHeaderView::mouseReleaseEvent(event);
    return;
  }
  // The header ends its drag back where it began, so that it neither moves the section nor
  // takes the release for a click that sorts.
  const QPoint global = viewport()->mapToGlobal(pressedAt_);
  QMouseEvent back(QEvent::MouseMove, pressedAt_, global, Qt::NoButton, Qt::LeftButton,
                   event->modifiers());
  QHeaderView::mouseMoveEvent(&back);
  const bool clickable = sectionsClickable();
  // Off just for the made-up release, which lies on the pressed section and would otherwise count
  // as a click; the former setting comes back right after.
  setSectionsClickable(false);
  QMouseEvent release(QEvent::MouseButtonRelease, pressedAt_, global, Qt::LeftButton,
                      Qt::NoButton, event->modifiers());
  QHeaderView::mouseReleaseEvent(&release);
  setSectionsClickable(clickable);
  event->accept();
  // Emitted last, so that a slot that rearranges the columns meets a header that has finished its
  // drag.
  emit SectionDroppedForGrouping(dragged);
}

void FilterHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  if (ButtonAt(event->position().toPoint()) < 0) QHeaderView::mouseDoubleClickEvent(event);
}

}  // namespace grid
