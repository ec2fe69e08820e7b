#include "platform/report/ReportPrinters.h"

#include <QtPrintSupport/QPrinterInfo>
#include <array>
#include <utility>

namespace report {

#ifdef Q_OS_WIN
namespace {
// QPrinter's paper sources are a plain enum without names of their own.
constexpr std::array<std::pair<QPrinter::PaperSource, const char*>, 14> kPaperSources{{
    {QPrinter::OnlyOne, "Only One"},
    {QPrinter::Lower, "Lower"},
    {QPrinter::Middle, "Middle"},
    {QPrinter::Manual, "Manual"},
    {QPrinter::Envelope, "Envelope"},
    {QPrinter::EnvelopeManual, "Envelope Manual"},
    {QPrinter::Auto, "Auto"},
    {QPrinter::Tractor, "Tractor"},
    {QPrinter::SmallFormat, "Small Format"},
    {QPrinter::LargeFormat, "Large Format"},
    {QPrinter::LargeCapacity, "Large Capacity"},
    {QPrinter::Cassette, "Cassette"},
    {QPrinter::FormSource, "Form Source"},
    {QPrinter::CustomSource, "Custom"},
}};

QString SourceName(QPrinter::PaperSource source) {
  for (const auto& [value, name] : kPaperSources)
    if (value == source) return QString::fromLatin1(name);
  return QStringLiteral("Bin %1").arg(int(source));
}
}  // namespace
#endif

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

QStringList PaperSourceNames([[maybe_unused]] const QPrinter& printer) {
  QStringList names;
#ifdef Q_OS_WIN
  for (QPrinter::PaperSource source : printer.supportedPaperSources()) names << SourceName(source);
#endif
  return names;
}

QStringList PrinterBins(const QString& entry) {
  const QString name = PrinterNameOfEntry(entry);
  if (name.isEmpty() || entry == ScreenEntry()) return {};
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull()) return {};
  QPrinter printer(info);
  return PaperSourceNames(printer);
}

bool SelectPrinterBin([[maybe_unused]] QPrinter& printer, [[maybe_unused]] const QString& binName) {
#ifdef Q_OS_WIN
  for (QPrinter::PaperSource source : printer.supportedPaperSources())
    if (SourceName(source) == binName) {
      printer.setPaperSource(source);
      return true;
    }
#endif
  return false;
}

}  // namespace report
