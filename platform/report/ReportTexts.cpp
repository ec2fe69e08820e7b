#include "platform/report/ReportTexts.h"

#include "framework/data/uMessageTranslation.h"

namespace report {

QString ReportSourceText(ReportTextId id) {
  switch (id) {
    case ReportTextId::PageNoDesc:
      return QStringLiteral("Seite %1");
    case ReportTextId::PageSetDesc:
      return QStringLiteral("Seite %1 von %2");
    case ReportTextId::PageSet:
      return QStringLiteral("%1 von %2");
    case ReportTextId::PreviewTitle:
      return QStringLiteral("Vorschau");
    case ReportTextId::FirstPage:
      return QStringLiteral("Erste Seite");
    case ReportTextId::PriorPage:
      return QStringLiteral("Vorherige Seite");
    case ReportTextId::NextPage:
      return QStringLiteral("Nächste Seite");
    case ReportTextId::LastPage:
      return QStringLiteral("Letzte Seite");
    case ReportTextId::ZoomIn:
      return QStringLiteral("Vergrößern");
    case ReportTextId::ZoomOut:
      return QStringLiteral("Verkleinern");
    case ReportTextId::WholePage:
      return QStringLiteral("Ganze Seite");
    case ReportTextId::PageWidth:
      return QStringLiteral("Seitenbreite");
    case ReportTextId::Search:
      return QStringLiteral("Suchen");
    case ReportTextId::SearchNext:
      return QStringLiteral("Weitersuchen");
    case ReportTextId::TextNotFound:
      return QStringLiteral("Der Text wurde nicht gefunden.");
    case ReportTextId::Print:
      return QStringLiteral("&Drucken");
    case ReportTextId::Export:
      return QStringLiteral("&Export");
    case ReportTextId::Close:
      return QStringLiteral("&Schließen");
    case ReportTextId::PageOfPages:
      return QStringLiteral("Seite %1 von %2");
    case ReportTextId::FileNotWritten:
      return QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.");
    case ReportTextId::PrinterFailed:
      return QStringLiteral("Der Drucker %1 konnte nicht angesprochen werden.");
    case ReportTextId::PdfDescription:
      return QStringLiteral("PDF-Datei");
    case ReportTextId::PdfFilter:
      return QStringLiteral("PDF-Dateien (*.pdf)");
  }
  return {};
}

QString ReportText(ReportTextId id) { return TranslateMessageText(ReportSourceText(id)); }

}  // namespace report
