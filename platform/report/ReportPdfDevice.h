#pragma once
// Writes the pages to a PDF file, each page at its own paper size. Page by page, each page is
// written as it comes; the file replaces an earlier one only once it is complete.

#include "platform/report/ReportDevice.h"
#include "platform/report/ReportPainter.h"

#include <QtGui/QPainter>

#include <memory>

class QPdfWriter;

namespace qdl {
class ReplacingFile;
}

namespace report {

class PdfDevice final : public Device {
 public:
  explicit PdfDevice(QString fileName);
  ~PdfDevice() override;
  void Render(const Document& document) override;
  void Begin(const QString& documentName) override;
  void AddPage(const Page& page) override;
  void End() override;
  int Resolution = 1200;
  PaintOptions Options;

 private:
  [[noreturn]] void Fail() const;

  QString FileName;
  std::unique_ptr<qdl::ReplacingFile> File;
  std::unique_ptr<QPdfWriter> Writer;
  QPainter Painter;
  int PagesWritten = 0;
};

}  // namespace report
