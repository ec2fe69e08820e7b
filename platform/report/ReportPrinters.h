#pragma once
// The printers a report can go to, as the report dialogs list them, and their paper bins.

#include <QtCore/QStringList>
#include <QtPrintSupport/QPrinter>

namespace report {

// The entries that stand for the default printer and for the preview in PrinterList().
QString DefaultPrinterEntry();  // "Default"
QString ScreenEntry();          // "Screen"

// "Default", "Screen", then the installed printers.
QStringList PrinterList();
// The system's default printer; empty when there is none.
QString DefaultPrinterName();
// The printer an entry of PrinterList() stands for: "Default" is the default printer.
QString PrinterNameOfEntry(const QString& entry);

// The paper bins of a printer entry, as far as the system tells them: Qt lists a printer's paper
// sources on Windows only, so elsewhere the list is empty and printers use their default bin.
QStringList PrinterBins(const QString& entry);
// Bin names of the paper sources a printer offers.
QStringList PaperSourceNames(const QPrinter& printer);
// Selects a bin of PrinterBins on the printer; false when the printer does not offer it.
bool SelectPrinterBin(QPrinter& printer, const QString& binName);

}  // namespace report
