#include "platform/report/ReportDevice.h"

#include "platform/report/ReportHtmlDevice_p.h"
#include "platform/report/ReportImageDevice_p.h"
#include "platform/report/ReportPdfDevice.h"
#include "platform/report/ReportRtfDevice_p.h"
#include "platform/report/ReportTextDevice_p.h"
#include "platform/report/ReportTexts_p.h"
#include "platform/report/ReportXlsxDevice_p.h"

namespace report {

void Device::Output(const Document& document) {
  if (!OnPageReceive) {
    Render(document);
    return;
  }
  Document received = document;
  for (Page& page : received.Pages) OnPageReceive(page);
  Render(received);
}

void Device::Begin(const QString& documentName) {
  Collected = Document();
  Collected.Name = documentName;
}

void Device::AddPage(const Page& page) { Collected.Pages.push_back(page); }

void Device::End() {
  Document document = std::move(Collected);
  Collected = Document();
  Render(document);
}

void Device::OutputPage(Page page) {
  if (OnPageReceive) OnPageReceive(page);
  AddPage(page);
}

const std::vector<FileDeviceInfo>& FileDevices() {
  static const std::vector<FileDeviceInfo> devices{
      {QStringLiteral("PDF"), QStringLiteral("pdf"), ReportText(ReportTextId::PdfFilter),
       ReportText(ReportTextId::PdfDescription),
       [](const QString& fileName) { return std::make_unique<PdfDevice>(fileName); }},
      // Both spreadsheet devices write xlsx; the report layout comes later so that a dialog
      // choosing by extension (the last match wins) prefers it.
      {QStringLiteral("XLSData"), QStringLiteral("xlsx"), ReportText(ReportTextId::XlsDataFilter),
       ReportText(ReportTextId::XlsDataDescription),
       [](const QString& fileName) { return std::make_unique<XlsDataDevice>(fileName); }},
      {QStringLiteral("XLSReport"), QStringLiteral("xlsx"),
       ReportText(ReportTextId::XlsReportFilter), ReportText(ReportTextId::XlsReportDescription),
       [](const QString& fileName) { return std::make_unique<XlsReportDevice>(fileName); }},
      {QStringLiteral("RTF"), QStringLiteral("rtf"), ReportText(ReportTextId::RtfFilter),
       ReportText(ReportTextId::RtfDescription),
       [](const QString& fileName) { return std::make_unique<RtfDevice>(fileName); }},
      {QStringLiteral("HTML"), QStringLiteral("html"), ReportText(ReportTextId::HtmlFilter),
       ReportText(ReportTextId::HtmlDescription),
       [](const QString& fileName) { return std::make_unique<HtmlDevice>(fileName); }},
      {QStringLiteral("TextFile"), QStringLiteral("txt"), ReportText(ReportTextId::TextFileFilter),
       ReportText(ReportTextId::TextFileDescription),
       [](const QString& fileName) { return std::make_unique<TextFileDevice>(fileName); }},
      {QStringLiteral("PNG"), QStringLiteral("png"), ReportText(ReportTextId::PngFilter),
       ReportText(ReportTextId::PngDescription),
       [](const QString& fileName) { return std::make_unique<ImageDevice>(fileName, "PNG"); }},
      {QStringLiteral("JPEG"), QStringLiteral("jpg"), ReportText(ReportTextId::JpegFilter),
       ReportText(ReportTextId::JpegDescription),
       [](const QString& fileName) { return std::make_unique<ImageDevice>(fileName, "JPEG"); }},
      {QStringLiteral("BMP"), QStringLiteral("bmp"), ReportText(ReportTextId::BmpFilter),
       ReportText(ReportTextId::BmpDescription),
       [](const QString& fileName) { return std::make_unique<ImageDevice>(fileName, "BMP"); }},
  };
  return devices;
}

const FileDeviceInfo* FindFileDevice(const QString& deviceName) {
  for (const FileDeviceInfo& device : FileDevices())
    if (device.DeviceName.compare(deviceName, Qt::CaseInsensitive) == 0) return &device;
  return nullptr;
}

}  // namespace report
