#pragma once
// The printers a report can go to, as the report dialogs list them, and their paper bins.

#include <QtCore/QStringList>
#include <QtPrintSupport/QPrinter>

namespace report {

// The entries that stand for the default printer and for the preview in PrinterList().
QString defaultPrinterEntry();  // "Default"
QString screenEntry();          // "Screen"

// "Default", "Screen", then the installed printers.
QStringList PrinterList();
// The system's default printer; empty when there is none.
QString defaultPrinterName();
// The printer an entry of PrinterList() stands for: "Default" is the default printer.
QString printerNameOfEntry(const QString& entry);

// The paper bins (the print system's media sources) of a printer entry; empty for the screen, an
// unknown printer or one that names none.
QStringList printerBins(const QString& entry);

}  // namespace report
