#include "platform/report/ReportPrinterDevice.h"

#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <stdexcept>

#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTextMeasure.h"
#include "platform/report/ReportTexts.h"

namespace report {

void ApplyPrinterSetup(QPrinter& printer, const PrinterSetup& setup) {
  if (!setup.PrinterName.isEmpty()) printer.setPrinterName(setup.PrinterName);
  printer.setCopyCount(std::max(1, setup.Copies));
  if (!setup.BinName.isEmpty()) SelectPrinterBin(printer, setup.BinName);
}

void PrinterDevice::Render(const Document& document) {
  if (document.Pages.empty()) return;
  auto layoutFor = [](const Page& page) {
    return QPageLayout(QPageSize(page.SizeMm, QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  };
  const int copies = Printer.supportsMultipleCopies() ? 1 : std::max(1, Printer.copyCount());
  Printer.setFullPage(true);
  Printer.setDocName(document.Name);
  Printer.setPageLayout(layoutFor(document.Pages.front()));
  QPainter painter;
  if (!painter.begin(&Printer))
    throw std::runtime_error(
        ReportText(ReportTextId::PrinterFailed).arg(Printer.printerName()).toStdString());
  const double pixelsPerMm = Printer.resolution() / kMmPerInch;
  bool first = true;
  for (int copy = 0; copy < copies; ++copy)
    for (const Page& page : document.Pages) {
      if (!first) {
        Printer.setPageLayout(layoutFor(page));
        Printer.newPage();
      }
      first = false;
      PaintPage(painter, page, pixelsPerMm);
    }
  painter.end();
}

}  // namespace report
