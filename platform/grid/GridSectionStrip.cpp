#include "platform/grid/GridSectionStrip.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <climits>

namespace grid {

SectionStrip::SectionStrip(QWidget* parent) : QWidget(parent) {}

void SectionStrip::Follow(QHeaderView* header) {
  if (header_ == header) return;
  for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
  connections_.clear();
  if (header_) header_->removeEventFilter(this);
  header_ = header;
  watched_ = header;
  if (header) {
    const auto refresh = [this] { update(); };
    connections_ << connect(header, &QHeaderView::sectionResized, this, refresh)
                 << connect(header, &QHeaderView::sectionMoved, this, refresh)
                 << connect(header, &QHeaderView::sectionCountChanged, this, refresh)
                 << connect(header, &QHeaderView::geometriesChanged, this, refresh);
    // the view scrolls the header; it tells nobody, but its scroll bar does
    if (auto* area = qobject_cast<QAbstractScrollArea*>(header->parentWidget()))
      connections_ << connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                              refresh);
    header->installEventFilter(this);
  }
  update();
}

bool SectionStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
    update();
  return QWidget::eventFilter(watched, event);
}

int SectionStrip::HeaderOffset() const {
  if (!header_) return 0;
  const QWidget* top = window();
  return header_->viewport()->mapTo(top, QPoint(0, 0)).x() - mapTo(top, QPoint(0, 0)).x();
}

QRect SectionStrip::SectionsRect(const std::vector<int>& logicalIndexes) const {
  if (!header_) return {};
  int left = INT_MAX, right = INT_MIN;
  for (const int logical : logicalIndexes) {
    if (logical < 0 || logical >= header_->count() || header_->isSectionHidden(logical)) continue;
    const int position = header_->sectionViewportPosition(logical);
    left = std::min(left, position);
    right = std::max(right, position + header_->sectionSize(logical));
  }
  if (left >= right) return {};
  return QRect(HeaderOffset() + left, 0, right - left, height());
}

}  // namespace grid
