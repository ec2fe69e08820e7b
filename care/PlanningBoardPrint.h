#pragma once
// The planning board's printout: one A4 landscape page holding the board as texts and lines,
// fitted inside margins of 12.7 mm with its proportions kept, so that the preview, the printer
// and a PDF file get the same page, and a PDF reader finds its names and dates.

#include <QtCore/QSize>

#include <functional>
#include <memory>

class QPainter;

namespace report {
class Report;
}

namespace qdl {

// `draw` draws the board as the window shows it, on a surface of `boardSize` pixels.
std::unique_ptr<report::Report> planningBoardReport(QSize boardSize,
                                                    const std::function<void(QPainter&)>& draw);

}  // namespace qdl
