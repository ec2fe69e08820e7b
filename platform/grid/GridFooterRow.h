#pragma once
// The total footer of an in-memory grid: each column's summary (count, sum, min, max, average
// over the filtered rows) in a cell under that column, following its moves, width and scrolling.

#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridSectionStrip.h"

namespace grid {

struct FooterCell {
  const grid::Column* Column = nullptr;
  QRect Rect;  // in the strip's coordinates
  QString Text;
};

class FooterRow : public SectionStrip {
  Q_OBJECT
 public:
  explicit FooterRow(const ViewState& state, QWidget* parent = nullptr);

  void SetModel(const MemoryModel* model) { model_ = model; }
  // Whether a shown column has a summary: the row is worth showing.
  bool HasSummaries() const;
  // The cells of the shown columns with a summary, in column item order.
  std::vector<FooterCell> Cells() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ViewState& state_;
  const MemoryModel* model_ = nullptr;
};

}  // namespace grid
