/*
 * Prints laid-out pages by painting them through QPrinter or, when a bin is named that the printer
 * offers, by handing CUPS a temporary PDF with that bin as an option. Render picks the way. Both
 * read the copy count from the QPrinter, where applyPrinterSetup puts it, and report a failed
 * start as an exception naming the printer.
 */
#include "platform/report/ReportPrinterDevice.h"

#include "platform/report/CupsApi_p.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPdfDevice.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTextMeasure.h"
#include "platform/report/ReportTexts_p.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>

#include <stdexcept>

namespace report {

void applyPrinterSetup(QPrinter& printer, const PrinterSetup& setup) {
  // An empty name keeps the printer already chosen; a copy count of 0 or less becomes 1.
  if (!setup.PrinterName.isEmpty()) printer.setPrinterName(setup.PrinterName);
  printer.setCopyCount(std::max(1, setup.Copies));
}

void PrinterDevice::Render(const Document& document) {
  if (document.Pages.empty()) return;
  // A bin the printer does not list, or output to a file, leads to plain painting without the bin.
  if (!BinName.isEmpty() && Printer.outputFormat() == QPrinter::NativeFormat &&
      printerBins(Printer.printerName()).contains(BinName))
    SubmitToBin(document);
  else
    PaintPages(document);
}

void PrinterDevice::SubmitToBin(const Document& document) {
  const auto fail = [this](const QString& reason) {
    throw std::runtime_error(
        printerFailedText(Printer.printerName() + QStringLiteral(": ") + reason).toStdString());
  };
  // Folder and PDF are deleted on return; cupsPrintFile has passed the contents to the print
  // server by then.
  QTemporaryDir folder;
  if (!folder.isValid()) fail(folder.errorString());
  const QString pdf = folder.filePath(QStringLiteral("job.pdf"));
  PdfDevice(pdf).Render(document);

  // Named variables keep the bytes alive while the CUPS calls use pointers to them.
  const QByteArray printer = Printer.printerName().toUtf8();
  const QByteArray title = document.Name.toUtf8();
  const QByteArray copies = QByteArray::number(std::max(1, Printer.copyCount()));
  const QByteArray bin = BinName.toUtf8();
  const CupsApi& api = cups();
  cups_option_t* options = nullptr;
  int count = api.cupsAddOption(CUPS_COPIES, copies.constData(), 0, &options);
  count = api.cupsAddOption(CUPS_MEDIA_SOURCE, bin.constData(), count, &options);
  const int job = api.cupsPrintFile(printer.constData(), QFile::encodeName(pdf).constData(),
                                    title.constData(), count, options);
  // Freed before the check, because fail throws. Job number 0 means that CUPS did not take the
  // job.
  api.cupsFreeOptions(count, options);
  if (job == 0) fail(QString::fromUtf8(api.cupsLastErrorString()));
}

void PrinterDevice::PaintPages(const Document& document) {
  auto layoutFor = [](const Page& page) {
    return QPageLayout(QPageSize(page.SizeMm, QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  };
  // A printer that makes copies itself gets the pages once. Otherwise whole sets are repeated: 2
  // copies of 3 pages print as 1 2 3 1 2 3.
  const int copies = Printer.supportsMultipleCopies() ? 1 : std::max(1, Printer.copyCount());
  // Puts the painter's origin at the corner of the paper, where page coordinates start.
  Printer.setFullPage(true);
  Printer.setDocName(document.Name);
  Printer.setPageLayout(layoutFor(document.Pages.front()));
  QPainter painter;
  if (!painter.begin(&Printer))
    throw std::runtime_error(printerFailedText(Printer.printerName()).toStdString());
  const double pixelsPerMm = Printer.resolution() / kMmPerInch;
  bool first = true;
  for (int copy = 0; copy < copies; ++copy)
    for (const Page& page : document.Pages) {
      // The first page's layout was set before painting began; each later one must be set before
      // newPage to apply to the new sheet.
      if (!first) {
        Printer.setPageLayout(layoutFor(page));
        Printer.newPage();
      }
      first = false;
      paintPage(painter, page, pixelsPerMm);
    }
  painter.end();
}

}  // namespace report
