#pragma once
// The report as an RTF document: each page a section of its paper size, each text line in a
// frame placed absolutely on the page (so the layout matches the PDF), lines and shapes as
// drawing objects, pictures as PNG.

#include "platform/report/ReportDevice.h"

namespace report {

class RtfDevice final : public Device {
 public:
  explicit RtfDevice(QString fileName) : FileName(std::move(fileName)) {}
  void Render(const Document& document) override;
  // The whole RTF text of the document (ASCII only: everything else is escaped).
  static QByteArray RtfText(const Document& document);

 private:
  QString FileName;
};

}  // namespace report
