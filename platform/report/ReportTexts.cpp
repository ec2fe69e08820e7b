/*
 * Supplies the report's German texts for the preview, file dialogs and error messages, looked up
 * by id. The source text is passed through the program's message translation before it is shown.
 * Texts with %1 or %2 are patterns, and the caller fills in the values after translation, so a
 * translation has to keep the placeholders.
 */
#include "base/uMessageTranslation.h"
#include "platform/report/ReportTexts_p.h"

namespace report {

// Returns the untranslated German text. Each id has its own case and there is no default label, so
// a new id needs a case here; without one it would come back as an empty string.
QString reportSourceText(ReportTextId id) {
  switch (id) {
    case ReportTextId::PageNoDesc:
      return QStringLiteral("Seite %1");
    case ReportTextId::PageSetDesc:
      // The same wording as PageOfPages further down, so both ids give the same translation.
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
      // The "&" marks the letter after it as the keyboard shortcut in Qt; "&&" would be needed to
      // show the sign itself.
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
      // Filters follow the form of Qt's file dialogs, a description with the patterns in
      // parentheses. The dialog reads the patterns from this text, so a translation must leave
      // that part as it is.
      return QStringLiteral("PDF-Dateien (*.pdf)");
    case ReportTextId::XlsReportDescription:
      return QStringLiteral("Excel-Datei (Berichtslayout)");
    case ReportTextId::XlsReportFilter:
      // Shares its pattern with the data-only filter below; just the words in front tell the two
      // apart, so they must stay different.
      return QStringLiteral("Excel-Dateien im Berichtslayout (*.xlsx)");
    case ReportTextId::XlsDataDescription:
      return QStringLiteral("Excel-Datei (nur Daten)");
    case ReportTextId::XlsDataFilter:
      return QStringLiteral("Excel-Dateien, nur Daten (*.xlsx)");
    case ReportTextId::RtfDescription:
      return QStringLiteral("RTF-Datei");
    case ReportTextId::RtfFilter:
      return QStringLiteral("RTF-Dateien (*.rtf)");
    case ReportTextId::HtmlDescription:
      return QStringLiteral("HTML-Datei");
    case ReportTextId::HtmlFilter:
      // Several patterns in one filter are separated by spaces.
      return QStringLiteral("HTML-Dateien (*.html *.htm)");
    case ReportTextId::TextFileDescription:
      return QStringLiteral("Textdatei");
    case ReportTextId::TextFileFilter:
      return QStringLiteral("Textdateien (*.txt)");
    case ReportTextId::PngDescription:
      return QStringLiteral("PNG-Bild");
    case ReportTextId::PngFilter:
      return QStringLiteral("PNG-Bilder (*.png)");
    case ReportTextId::JpegDescription:
      return QStringLiteral("JPEG-Bild");
    case ReportTextId::JpegFilter:
      return QStringLiteral("JPEG-Bilder (*.jpg *.jpeg)");
    case ReportTextId::BmpDescription:
      return QStringLiteral("BMP-Bild");
    case ReportTextId::BmpFilter:
      return QStringLiteral("BMP-Bilder (*.bmp)");
    case ReportTextId::DataSheetName:
      return QStringLiteral("Daten");
    case ReportTextId::UnknownDevice:
      return QStringLiteral("Das Ausgabegerät %1 ist unbekannt.");
    case ReportTextId::NoOutputFile:
      return QStringLiteral("Für die Ausgabe als %1 fehlt der Dateiname.");
  }
  // Reached when the value matches none of the cases.
  return {};
}

// The German text itself is what the translation receives, so rewording it above changes what is
// looked up.
QString reportText(ReportTextId id) { return qdl::translateMessageText(reportSourceText(id)); }

QString printerFailedText(const QString& printerName) {
  QString text = reportText(ReportTextId::PrinterFailed);
  // Without a name the placeholder goes together with the space before it, which leaves "Der
  // Drucker konnte nicht angesprochen werden." This needs a space before %1 in the translated text
  // as well.
  if (printerName.isEmpty()) return text.replace(QStringLiteral(" %1"), QString());
  return text.arg(printerName);
}

}  // namespace report
