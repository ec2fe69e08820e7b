/*
 * Draws one framed cell per visible column with a summary, placed by the section geometry of
 * SectionStrip. Cells() works out rectangles and texts afresh on each call from the view state and
 * the model, so nothing here has to be kept in step. Until SetModel has given a model there are no
 * cells.
 */
#include "platform/grid/GridFooterRow.h"

#include "platform/grid/GridFormat.h"

#include <QtGui/QPainter>

namespace grid {

FooterRow::FooterRow(const ViewState& state, QWidget* parent)
    : SectionStrip(parent), state_(state) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

bool FooterRow::HasSummaries() const {
  if (!model_) return false;
  for (const Column* column : state_.Columns())
    if (column->Visible && column->SummaryKind != SummaryKind::skNone) return true;
  return false;
}

std::vector<FooterCell> FooterRow::Cells() const {
  std::vector<FooterCell> cells;
  if (!model_) return cells;
  const auto& columns = state_.Columns();
  for (size_t logical = 0; logical < columns.size(); ++logical) {
    const Column* column = columns[logical];
    if (!column->Visible || column->SummaryKind == SummaryKind::skNone) continue;
    // The position in state_.Columns() serves as the logical section index.
    const QRect rect = SectionsRect({static_cast<int>(logical)});
    if (rect.isEmpty()) continue;
    cells.push_back(
        {column, rect,
         formatSummary(column->SummaryKind, model_->TotalSummary(column), column->DisplayFormat)});
  }
  return cells;
}

QSize FooterRow::sizeHint() const { return {0, fontMetrics().height() + 8}; }

void FooterRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  for (const FooterCell& cell : Cells()) {
    // drawRect paints its outline one pixel wider and higher than the rectangle. An 80 by 20 cell
    // gives a 77 by 17 frame, which covers 78 by 18 and leaves one pixel free all round.
    const QRect frame = cell.Rect.adjusted(1, 1, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect textRect = frame.adjusted(3, 0, -3, 0);
    // Where the caption does not fit, the value alone: a sum cut to "Summ…" says nothing.
    QString text = cell.Text;
    // "Sum: 1,234.50" shrinks to "1,234.50"; if that is still too wide, it is elided below.
    if (fontMetrics().horizontalAdvance(text) > textRect.width()) {
      const qsizetype colon = text.indexOf(QStringLiteral(": "));
      if (colon >= 0) text = text.mid(colon + 2);
    }
    painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter,
                     fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
  }
}

}  // namespace grid
