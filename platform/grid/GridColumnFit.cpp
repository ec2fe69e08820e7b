#include "platform/grid/GridColumnFit.h"

#include <QtGui/QFontMetrics>

#include <algorithm>

namespace grid {

int widestCellText(const QFontMetrics& metrics, int rows, const std::function<QString(int)>& text,
                   const std::function<int(int)>& indent) {
  int widest = 0;
  for (int row = 0; row < std::min(rows, kFittedRows); ++row)
    widest = std::max(widest, metrics.horizontalAdvance(text(row)) + kFittedCellPadding +
                                  (indent ? indent(row) : 0));
  return widest;
}

int fittedColumnWidth(int width, int widestCell) {
  return std::max(width, std::min(widestCell, kFittedWidthLimit));
}

}  // namespace grid
