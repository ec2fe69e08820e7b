/*
 * Paints a row of band captions above a grid's column header. Each paint works out the spans
 * afresh from the view state and the header's sections, so no geometry is kept here that could go
 * stale when columns are moved or resized.
 */
#include "platform/grid/GridBandHeader.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

namespace grid {

BandHeader::BandHeader(const ViewState& state, QWidget* parent)
    : SectionStrip(parent), state_(state) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

std::vector<BandSpan> BandHeader::Spans() const {
  std::vector<BandSpan> spans;
  const auto& bands = state_.Bands();
  const auto& columns = state_.Columns();
  // A column's BandIndex is matched with the band's position in this list, not with its BandID.
  // Where three columns have BandIndex 0, 1 and 0, the band at position 0 gathers the logical
  // indexes 0 and 2.
  for (size_t position = 0; position < bands.size(); ++position) {
    if (!bands[position]->Visible) continue;
    // the header's logical index of a column is its place in item order
    std::vector<int> logicalIndexes;
    for (size_t logical = 0; logical < columns.size(); ++logical)
      if (columns[logical]->BandIndex == static_cast<int>(position))
        logicalIndexes.push_back(static_cast<int>(logical));
    const QRect rect = SectionsRect(logicalIndexes);
    // A band without a rectangle gets no entry, so paintEvent needs no check of its own.
    if (!rect.isEmpty()) spans.push_back({bands[position], rect});
  }
  return spans;
}

QSize BandHeader::sizeHint() const {
  if (const QHeaderView* header = Header()) return {0, header->sizeHint().height()};
  return {0, fontMetrics().height() + 8};
}

void BandHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (const BandSpan& span : Spans()) {
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = span.Rect;
    option.text = span.Band->Caption;
    option.textAlignment = Qt::AlignCenter;
    option.orientation = Qt::Horizontal;
    option.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &option, &painter, this);
  }
}

}  // namespace grid
