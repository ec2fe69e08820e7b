/*
 * Gathers pages for a device's Render and lists the file devices an export can create. Output
 * renders a whole document in one call. The stepwise route starts with Begin or BeginDocument,
 * takes pages through OutputPage or AddPage, and by default renders what Collected holds at End.
 * OnPageReceive sees the pages in Output and OutputPage, but not those given straight to AddPage.
 */
#include "platform/report/ReportDevice.h"

#include "platform/report/ReportHtmlDevice_p.h"
#include "platform/report/ReportImageDevice_p.h"
#include "platform/report/ReportPdfDevice.h"
#include "platform/report/ReportRtfDevice_p.h"
#include "platform/report/ReportTextDevice_p.h"
#include "platform/report/ReportTexts_p.h"
#include "platform/report/ReportXlsxDevice_p.h"

namespace report {

// The hook may change a page while the document is const, so it works on a copy and the caller's
// pages stay as they were. Without a hook no copy is made.
void Device::Output(const Document& document) {
  if (!OnPageReceive) {
    Render(document);
    return;
  }
  Document received = document;
  for (Page& page : received.Pages) OnPageReceive(page);
  Render(received);
}

// Starting from a fresh document drops pages left by a run that never reached End.
void Device::Begin(const QString& documentName) {
  Collected = Document();
  Collected.Name = documentName;
}

void Device::BeginDocument(const Document& document) {
  Begin(document.Name);
  Collected.DataWorkbook = document.DataWorkbook;
}

void Device::AddPage(const Page& page) { Collected.Pages.push_back(page); }

void Device::End() {
  // Collected is emptied before Render, so a Render that throws leaves no pages for the next run.
  // The explicit reset is needed because a move promises nothing about what stays behind.
  Document document = std::move(Collected);
  Collected = Document();
  Render(document);
}

// The page comes by value, so the hook changes this copy only, and an overridden AddPage receives
// the changed page.
void Device::OutputPage(Page page) {
  if (OnPageReceive) OnPageReceive(page);
  AddPage(page);
}

const std::vector<FileDeviceInfo>& fileDevices() {
  // Built once, on the first call, so the texts are fetched then and pointers to entries stay
  // valid afterwards.
  static const std::vector<FileDeviceInfo> devices{
      {QStringLiteral("PDF"), QStringLiteral("pdf"), reportText(ReportTextId::PdfFilter),
       reportText(ReportTextId::PdfDescription),
       [](const QString& fileName) { return std::make_unique<PdfDevice>(fileName); }},
      // Both spreadsheet devices write xlsx; the report layout comes later so that a dialog
      // choosing by extension (the last match wins) prefers it.
      {QStringLiteral("XLSData"), QStringLiteral("xlsx"), reportText(ReportTextId::XlsDataFilter),
       reportText(ReportTextId::XlsDataDescription),
       [](const QString& fileName) { return std::make_unique<XlsDataDevice>(fileName); }},
      {QStringLiteral("XLSReport"), QStringLiteral("xlsx"),
       reportText(ReportTextId::XlsReportFilter), reportText(ReportTextId::XlsReportDescription),
       [](const QString& fileName) { return std::make_unique<XlsReportDevice>(fileName); }},
      {QStringLiteral("RTF"), QStringLiteral("rtf"), reportText(ReportTextId::RtfFilter),
       reportText(ReportTextId::RtfDescription),
       [](const QString& fileName) { return std::make_unique<RtfDevice>(fileName); }},
      {QStringLiteral("HTML"), QStringLiteral("html"), reportText(ReportTextId::HtmlFilter),
       reportText(ReportTextId::HtmlDescription),
       [](const QString& fileName) { return std::make_unique<HtmlDevice>(fileName); }},
      {QStringLiteral("TextFile"), QStringLiteral("txt"), reportText(ReportTextId::TextFileFilter),
       reportText(ReportTextId::TextFileDescription),
       [](const QString& fileName) { return std::make_unique<TextFileDevice>(fileName); }},
      {QStringLiteral("PNG"), QStringLiteral("png"), reportText(ReportTextId::PngFilter),
       reportText(ReportTextId::PngDescription),
       [](const QString& fileName) { return std::make_unique<ImageDevice>(fileName, "PNG"); }},
      {QStringLiteral("JPEG"), QStringLiteral("jpg"), reportText(ReportTextId::JpegFilter),
       reportText(ReportTextId::JpegDescription),
       [](const QString& fileName) { return std::make_unique<ImageDevice>(fileName, "JPEG"); }},
      {QStringLiteral("BMP"), QStringLiteral("bmp"), reportText(ReportTextId::BmpFilter),
       reportText(ReportTextId::BmpDescription),
       [](const QString& fileName) { return std::make_unique<ImageDevice>(fileName, "BMP"); }},
  };
  return devices;
}

const FileDeviceInfo* findFileDevice(const QString& deviceName) {
  for (const FileDeviceInfo& device : fileDevices())
    if (device.DeviceName.compare(deviceName, Qt::CaseInsensitive) == 0) return &device;
  return nullptr;
}

}  // namespace report
