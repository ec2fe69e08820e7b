#include "platform/report/ReportOutput.h"

#include "base/uProgress.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinterDevice.h"
#include "platform/report/ReportTexts_p.h"

#include <QtPrintSupport/QPrintDialog>

#include <stdexcept>

namespace report {

namespace {
bool IsDevice(const Report& report, const char* name) {
  return report.DeviceType.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

void Preview(Report& report, Document document) {
  PreviewWindow preview(std::move(document));
  preview.ApplySettings(report.PreviewFormSettings, report.TextSearch);
  preview.OnPrint = [&](const Document& pages) { printPages(report, pages, &preview); };
  if (report.OnPreviewExport)
    preview.OnExport = [&](const Document&) { report.OnPreviewExport(report); };
  preview.exec();
}
}  // namespace

bool printPages(Report& report, const Document& document, QWidget* dialogParent) {
  QPrinter printer(QPrinter::HighResolution);
  applyPrinterSetup(printer, report.PrinterSetup);
  if (report.ShowPrintDialog) {
    QPrintDialog dialog(&printer, dialogParent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, report.AllowPrintToFile);
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  PrinterDevice device(printer);
  device.BinName = report.PrinterSetup.BinName;
  device.Output(document);
  return true;
}

namespace {
// The file device of the report's DeviceType, set up from the report and seen by its hook.
std::unique_ptr<Device> CreateFileDevice(Report& report) {
  const FileDeviceInfo* info = findFileDevice(report.DeviceType);
  if (!info)
    throw std::runtime_error(
        reportText(ReportTextId::UnknownDevice).arg(report.DeviceType).toStdString());
  if (report.TextFileName.isEmpty())
    throw std::runtime_error(
        reportText(ReportTextId::NoOutputFile).arg(info->DeviceName).toStdString());
  std::unique_ptr<Device> device = info->Create(report.TextFileName);
  if (auto* pdf = dynamic_cast<PdfDevice*>(device.get()))
    pdf->Options = {report.PDFSettings.ScaleImages, report.PDFSettings.RichTextAsImage};
  if (report.OnFileDeviceCreate) report.OnFileDeviceCreate(report, *info, *device);
  return device;
}
}  // namespace

void outputToFile(Report& report, const Document& document) {
  CreateFileDevice(report)->Output(document);
}

bool printReport(Report& report) {
  // An unknown device fails before the (possibly long) layout.
  const bool screen = IsDevice(report, "Screen");
  const bool printer = IsDevice(report, "Printer");
  if (!screen && !printer && !findFileDevice(report.DeviceType))
    throw std::runtime_error(
        reportText(ReportTextId::UnknownDevice).arg(report.DeviceType).toStdString());
  report.OutputNote.clear();
  try {
    if (screen) {
      Preview(report, layoutReport(report));
    } else if (printer) {
      printPages(report, layoutReport(report));
    } else {
      // Each page goes to the file as soon as it is laid out, so long reports need little
      // memory. A device left without End writes nothing.
      std::unique_ptr<Device> device = CreateFileDevice(report);
      device->Begin(documentNameOf(report));
      layoutReportTo(report, [&device](Page page) { device->OutputPage(std::move(page)); });
      device->End();
      report.OutputNote = device->Note();
    }
  } catch (const qdl::WorkStopped&) {
    return false;
  }
  return true;
}

}  // namespace report
