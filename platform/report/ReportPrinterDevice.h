#pragma once
// Prints the pages on a printer set up by the caller (printer name, copies, paper bin).

#include <QtPrintSupport/QPrinter>

#include "platform/report/Report.h"
#include "platform/report/ReportDevice.h"

namespace report {

// Sets the printer up from the report's printer setup: the printer when named, at least one
// copy, the bin where the printer offers it.
void ApplyPrinterSetup(QPrinter& printer, const PrinterSetup& setup);

class PrinterDevice final : public Device {
 public:
  explicit PrinterDevice(QPrinter& printer) : Printer(printer) {}
  PrinterDevice(QPrinter& printer, const PrinterSetup& setup) : Printer(printer) {
    ApplyPrinterSetup(printer, setup);
  }
  // Where the print system cannot make copies itself, the pages go out once per copy.
  void Render(const Document& document) override;

 private:
  QPrinter& Printer;
};

}  // namespace report
