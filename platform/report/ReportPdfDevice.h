#pragma once
// Writes the pages to a PDF file, each page at its own paper size.

#include "platform/report/ReportDevice.h"
#include "platform/report/ReportPainter.h"

namespace report {

class PdfDevice final : public Device {
 public:
  explicit PdfDevice(QString fileName) : FileName(std::move(fileName)) {}
  void Render(const Document& document) override;
  int Resolution = 1200;
  PaintOptions Options;

 private:
  QString FileName;
};

}  // namespace report
