#pragma once
// The total footer of an in-memory grid: each column's summary (count, sum, min, max, average
// over the filtered rows) in a cell under that column, following its moves, width and scrolling.

#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridSectionStrip.h"

struct TGridFooterCell {
  const TGridColumn* Column = nullptr;
  QRect Rect;  // in the strip's coordinates
  QString Text;
};

class TGridFooterRow : public TGridSectionStrip {
  Q_OBJECT
 public:
  explicit TGridFooterRow(const TGridViewState& state, QWidget* parent = nullptr);

  void SetModel(const TGridMemoryModel* model) { model_ = model; }
  // Whether a shown column has a summary: the row is worth showing.
  bool HasSummaries() const;
  // The cells of the shown columns with a summary, in column item order.
  std::vector<TGridFooterCell> Cells() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TGridViewState& state_;
  const TGridMemoryModel* model_ = nullptr;
};
