#include "platform/report/ReportPrinterDevice.h"

#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <stdexcept>

#include "platform/report/ReportPainter.h"
#include "platform/report/ReportTextMeasure.h"
#include "platform/report/ReportTexts.h"

namespace report {

void PrinterDevice::Render(const Document& document) {
  if (document.Pages.empty()) return;
  auto layoutFor = [](const Page& page) {
    return QPageLayout(QPageSize(page.SizeMm, QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  };
  Printer.setFullPage(true);
  Printer.setDocName(document.Name);
  Printer.setPageLayout(layoutFor(document.Pages.front()));
  QPainter painter;
  if (!painter.begin(&Printer))
    throw std::runtime_error(
        ReportText(ReportTextId::PrinterFailed).arg(Printer.printerName()).toStdString());
  const double pixelsPerMm = Printer.resolution() / kMmPerInch;
  for (size_t i = 0; i < document.Pages.size(); ++i) {
    if (i > 0) {
      Printer.setPageLayout(layoutFor(document.Pages[i]));
      Printer.newPage();
    }
    PaintPage(painter, document.Pages[i], pixelsPerMm);
  }
  painter.end();
}

}  // namespace report
