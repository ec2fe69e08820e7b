#include "framework/ui/FlowLayout.h"

#include <QtWidgets/QWidget>

#include <algorithm>

namespace qdl {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout() { qDeleteAll(items_); }

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int FlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return {size.width() + margins.left() + margins.right(),
          height_ >= 0 ? height_ : sizeHint().height()};
}

QSize FlowLayout::sizeHint() const {
  // All in one line.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += (width > 0 ? gap() : 0) + item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins margins = contentsMargins();
  return {width + margins.left() + margins.right(),
          height_ >= 0 ? height_ : height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const int height = arrange(rect, true);
  if (height == height_) return;
  // Back at the width before last with its shorter lines: the lines' height moves a scroll bar
  // that moves the width again. The taller lines stay, rather than a layout without end.
  if (rect.width() == before_.width() && height == before_.height() && height < height_) return;
  before_ = QSize(width_, height_);
  width_ = rect.width();
  // The layouts above ask again and give the lines their height (a layout whose height follows
  // its width through heightForWidth left a window's pages their first, taller share).
  height_ = height;
  invalidate();
  if (QWidget* holder = parentWidget()) holder->updateGeometry();
}

int FlowLayout::gap() const { return std::max(0, spacing()); }

int FlowLayout::arrange(const QRect& rect, bool place) const {
  const QRect room = rect.marginsRemoved(contentsMargins());
  int x = room.x();
  int y = room.y();
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize size = item->sizeHint();
    // A further line where this one is full; a first item too wide stays in its line.
    if (x > room.x() && x + size.width() > room.right() + 1) {
      x = room.x();
      y += lineHeight + gap();
      lineHeight = 0;
    }
    if (place)
      item->setGeometry(
          QRect(QPoint(x, y), QSize(std::min(size.width(), room.width()), size.height())));
    x += size.width() + gap();
    lineHeight = std::max(lineHeight, size.height());
  }
  const QMargins margins = contentsMargins();
  return y + lineHeight - room.y() + margins.top() + margins.bottom();
}

}  // namespace qdl
