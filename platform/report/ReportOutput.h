#pragma once
// Sends a report where its DeviceType says: the preview window, the printer or a file device.

#include "platform/report/Report.h"
#include "platform/report/ReportPage.h"

#include <QtPrintSupport/QPrinter>

namespace report {

// Lays the report out and outputs it. "Screen" opens the preview modally, "Printer" prints on
// the printer of PrinterSetup, any other name is a file device writing TextFileName. Throws
// with the reason when the device is unknown or the output fails. False when the operator
// stopped the layout: nothing is shown, printed or written then. A file device's note for the
// user is left in report.OutputNote.
bool printReport(Report& report);

// Prints laid-out pages: the printer is set up from the report's printer setup, then offered in
// the print dialog when the report asks for it. False when the user cancelled the dialog.
bool printPages(Report& report, const Document& document, QWidget* dialogParent = nullptr);

// Writes laid-out pages with the file device of the report's DeviceType.
void outputToFile(Report& report, const Document& document);

}  // namespace report
