/*
 * Lists the targets a report can be sent to and asks CUPS for the paper sources of one of them.
 * Entries are plain strings, so an entry is turned into a real printer name before the print
 * system is asked.
 */
#include "platform/report/ReportPrinters.h"

#include "platform/report/CupsApi_p.h"

#include <QtPrintSupport/QPrinterInfo>

namespace report {

QString defaultPrinterEntry() { return QStringLiteral("Default"); }
QString screenEntry() { return QStringLiteral("Screen"); }

QStringList PrinterList() {
  QStringList list{defaultPrinterEntry(), screenEntry()};
  list += QPrinterInfo::availablePrinterNames();
  return list;
}

QString defaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

QString printerNameOfEntry(const QString& entry) {
  return entry == defaultPrinterEntry() ? defaultPrinterName() : entry;
}

QStringList printerBins(const QString& entry) {
  const QString name = printerNameOfEntry(entry);
  // Without a default printer the "Default" entry gives an empty name and ends here, as the screen
  // does.
  if (name.isEmpty() || entry == screenEntry()) return {};
  const QByteArray destName = name.toUtf8();
  const CupsApi& api = cups();
  cups_dest_t* dest = api.cupsGetNamedDest(CUPS_HTTP_DEFAULT, destName.constData(), nullptr);
  if (!dest) return {};
  QStringList bins;
  if (cups_dinfo_t* info = api.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    // The attribute belongs to info, so its strings are copied into the list before info is freed.
    if (ipp_attribute_t* sources =
            api.cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_SOURCE)) {
      for (int i = 0; i < api.ippGetCount(sources); ++i)
        if (const char* source = api.ippGetString(sources, i, nullptr))
          bins << QString::fromUtf8(source);
    }
    api.cupsFreeDestInfo(info);
  }
  api.cupsFreeDests(1, dest);
  return bins;
}

}  // namespace report
