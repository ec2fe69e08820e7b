#pragma once
// The band captions of a banded grid view: one row over the column header, each band's caption
// spanning the columns of the band wherever they are moved, sized or scrolled.

#include "platform/grid/GridSectionStrip.h"
#include "platform/grid/GridViewState.h"

struct TGridBandSpan {
  const TGridBand* Band = nullptr;
  QRect Rect;  // in the strip's coordinates
};

class TGridBandHeader : public TGridSectionStrip {
  Q_OBJECT
 public:
  explicit TGridBandHeader(const TGridViewState& state, QWidget* parent = nullptr);

  // The visible bands that have a visible column, in band position order.
  std::vector<TGridBandSpan> Spans() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TGridViewState& state_;
};
