#pragma once
// The planning board's printout: one A4 landscape page holding the board's image, fitted inside
// margins of 12.7 mm with its proportions kept, so that the preview, the printer and a PDF file
// get the same page.

#include <QtGui/QImage>

#include <memory>

namespace report {
class Report;
}

namespace qdl {

std::unique_ptr<report::Report> planningBoardReport(const QImage& board);

}  // namespace qdl
