#pragma once
// One HTML file of the report: each page a box of its paper size in which texts, lines, shapes
// and pictures stand where they print. Texts are escaped; pictures and rich texts are embedded
// as PNG data, so the file stands alone.

#include "platform/report/ReportDevice.h"

namespace report {

class HtmlDevice final : public Device {
 public:
  explicit HtmlDevice(QString fileName) : FileName(std::move(fileName)) {}
  void Render(const Document& document) override;

 private:
  QString FileName;
};

}  // namespace report
