#include "platform/report/ReportDevice.h"

#include "platform/report/ReportPdfDevice.h"
#include "platform/report/ReportTexts.h"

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

const std::vector<FileDeviceInfo>& FileDevices() {
  static const std::vector<FileDeviceInfo> devices{
      {QStringLiteral("PDF"), QStringLiteral("pdf"), ReportText(ReportTextId::PdfFilter),
       ReportText(ReportTextId::PdfDescription),
       [](const QString& fileName) { return std::make_unique<PdfDevice>(fileName); }},
  };
  return devices;
}

const FileDeviceInfo* FindFileDevice(const QString& deviceName) {
  for (const FileDeviceInfo& device : FileDevices())
    if (device.DeviceName.compare(deviceName, Qt::CaseInsensitive) == 0) return &device;
  return nullptr;
}

}  // namespace report
