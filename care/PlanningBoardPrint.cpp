#include "care/PlanningBoardPrint.h"

#include "platform/report/Report.h"
#include "platform/report/ReportComponents.h"
#include "platform/report/ReportDrawingRecorder.h"

#include <algorithm>

namespace {

constexpr double kBoardPrintMargin = 12.7;
// The band stays a hair inside the page, so that rounding never pushes it onto a second page.
constexpr double kBoardPrintSlack = 0.1;

}  // namespace

namespace qdl {

std::unique_ptr<report::Report> planningBoardReport(QSize boardSize,
                                                    const std::function<void(QPainter&)>& draw) {
  auto printout = std::make_unique<report::Report>();
  printout->setObjectName(QStringLiteral("ppReport"));
  printout->PaperName = QStringLiteral("A4");
  printout->Orientation = report::poLandscape;
  printout->MarginLeft = printout->MarginRight = kBoardPrintMargin;
  printout->MarginTop = printout->MarginBottom = kBoardPrintMargin;
  printout->DocumentName = QStringLiteral("Übersicht Qumo");
  // Its preview opens maximised, as every report's does: a page to read, not a strip of it.
  printout->PreviewFormSettings.Maximized = true;
  const QSizeF page = printout->PageSizeMm();
  const double width = page.width() - 2 * kBoardPrintMargin;
  const double height = page.height() - 2 * kBoardPrintMargin - kBoardPrintSlack;

  // Without rows the detail band prints once: the board, drawn as the window draws it.
  report::Band& detail = printout->GetBand(report::BandKind::Detail);
  detail.setObjectName(QStringLiteral("ppDetailBand1"));
  detail.Height = height;
  const QSize size = boardSize.expandedTo(QSize(1, 1));
  const double mmPerPixel = std::min(width / size.width(), height / size.height());
  report::recordDrawing(detail, size, mmPerPixel, QPointF(0, 0), draw);
  return printout;
}

}  // namespace qdl
