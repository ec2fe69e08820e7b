#pragma once
// Prints the pages on a printer set up by the caller (printer name, copies, paper bin).

#include <QtPrintSupport/QPrinter>

#include "platform/report/ReportDevice.h"

namespace report {

class PrinterDevice final : public Device {
 public:
  explicit PrinterDevice(QPrinter& printer) : Printer(printer) {}
  void Render(const Document& document) override;

 private:
  QPrinter& Printer;
};

}  // namespace report
