#pragma once
// The report as plain text: each page's text lines sorted from top to bottom, the horizontal
// gaps as spaces (a character per 2.54 mm, ten to the inch), a form feed between pages.

#include "platform/report/ReportDevice.h"

namespace report {

class TextFileDevice final : public Device {
 public:
  explicit TextFileDevice(QString fileName) : FileName(std::move(fileName)) {}
  void Render(const Document& document) override;
  // The text of one page, lines ended by a line break.
  static QString PageText(const Page& page);

 private:
  QString FileName;
};

}  // namespace report
