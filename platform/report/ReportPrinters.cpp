#include "platform/report/ReportPrinters.h"

#include <QtPrintSupport/QPrinterInfo>

#include <cups/cups.h>

namespace report {

QString DefaultPrinterEntry() { return QStringLiteral("Default"); }
QString ScreenEntry() { return QStringLiteral("Screen"); }

QStringList PrinterList() {
  QStringList list{DefaultPrinterEntry(), ScreenEntry()};
  list += QPrinterInfo::availablePrinterNames();
  return list;
}

QString DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

QString PrinterNameOfEntry(const QString& entry) {
  return entry == DefaultPrinterEntry() ? DefaultPrinterName() : entry;
}

QStringList PrinterBins(const QString& entry) {
  const QString name = PrinterNameOfEntry(entry);
  if (name.isEmpty() || entry == ScreenEntry()) return {};
  const QByteArray destName = name.toUtf8();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, destName.constData(), nullptr);
  if (!dest) return {};
  QStringList bins;
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    if (ipp_attribute_t* sources =
            cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_SOURCE)) {
      for (int i = 0; i < ippGetCount(sources); ++i)
        if (const char* source = ippGetString(sources, i, nullptr))
          bins << QString::fromUtf8(source);
    }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return bins;
}

}  // namespace report
