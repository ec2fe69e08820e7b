#pragma once
// Prints the pages on a printer set up by the caller (printer name, copies, paper bin).

#include "platform/report/Report.h"
#include "platform/report/ReportDevice.h"

#include <QtPrintSupport/QPrinter>

namespace report {

// Sets the printer up from the report's printer setup: the printer when named, at least one
// copy. The bin is the device's (BinName): Qt has no paper sources on this system.
void applyPrinterSetup(QPrinter& printer, const PrinterSetup& setup);

class PrinterDevice final : public Device {
 public:
  explicit PrinterDevice(QPrinter& printer) : Printer(printer) {}
  PrinterDevice(QPrinter& printer, const PrinterSetup& setup) : Printer(printer) {
    applyPrinterSetup(printer, setup);
    BinName = setup.BinName;
  }
  // Where the print system cannot make copies itself, the pages go out once per copy. With a bin
  // the printer offers, the pages go to the print system as a PDF job asking for that bin.
  void Render(const Document& document) override;

  QString BinName;  // empty or not offered by the printer: the printer's default bin

 private:
  void PaintPages(const Document& document);
  void SubmitToBin(const Document& document);
  QPrinter& Printer;
};

}  // namespace report
