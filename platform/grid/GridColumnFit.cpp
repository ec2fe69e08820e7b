#include "platform/grid/GridColumnFit.h"

#include <QtCore/QHash>
#include <QtGui/QFontMetrics>

#include <algorithm>

namespace grid {

int widestCellText(const QFontMetrics& metrics, int rows, const std::function<QString(int)>& text,
                   const std::function<int(int)>& indent) {
  int widest = 0;
  // A column repeats its texts (a name, a kind, an amount): each is measured once.
  QHash<QString, int> measured;
  for (int row = 0; row < std::min(rows, kFittedRows); ++row) {
    const QString cell = text(row);
    auto known = measured.constFind(cell);
    if (known == measured.cend()) known = measured.insert(cell, metrics.horizontalAdvance(cell));
    widest = std::max(widest, *known + kFittedCellPadding + (indent ? indent(row) : 0));
  }
  return widest;
}

int fittedColumnWidth(int width, int widestCell) {
  return std::max(width, std::min(widestCell, kFittedWidthLimit));
}

}  // namespace grid
