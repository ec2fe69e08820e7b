#pragma once
// The band captions of a banded grid view: one row over the column header, each band's caption
// spanning the columns of the band wherever they are moved, sized or scrolled.

#include "platform/grid/GridSectionStrip.h"
#include "platform/grid/GridViewState.h"

namespace grid {

struct BandSpan {
  const grid::Band* Band = nullptr;
  QRect Rect;  // in the strip's coordinates
};

class BandHeader : public SectionStrip {
  Q_OBJECT
 public:
  explicit BandHeader(const ViewState& state, QWidget* parent = nullptr);

  // The visible bands that have a visible column, in band position order.
  std::vector<BandSpan> Spans() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ViewState& state_;
};

}  // namespace grid
