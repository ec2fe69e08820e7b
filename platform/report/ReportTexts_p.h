#pragma once
// Every text the report engine shows or prints by itself, in one table, German as written;
// each passes through the message translation when it is used.

#include <QtCore/QString>

namespace report {

enum class ReportTextId {
  PageNoDesc,   // "Seite %1"
  PageSetDesc,  // "Seite %1 von %2"
  PageSet,      // "%1 von %2"
  PreviewTitle,
  FirstPage,
  PriorPage,
  NextPage,
  LastPage,
  ZoomIn,
  ZoomOut,
  WholePage,
  PageWidth,
  Search,
  SearchNext,
  TextNotFound,
  Print,
  Export,
  Close,
  PageOfPages,     // "Seite %1 von %2" in the preview's page field
  FileNotWritten,  // "Die Datei %1 konnte nicht geschrieben werden."
  PrinterFailed,   // "Der Drucker %1 konnte nicht angesprochen werden."
  PdfDescription,
  PdfFilter,
  XlsReportDescription,
  XlsReportFilter,
  XlsDataDescription,
  XlsDataFilter,
  RtfDescription,
  RtfFilter,
  HtmlDescription,
  HtmlFilter,
  TextFileDescription,
  TextFileFilter,
  PngDescription,
  PngFilter,
  JpegDescription,
  JpegFilter,
  BmpDescription,
  BmpFilter,
  DataSheetName,
  UnknownDevice,  // "Das Ausgabegerät %1 ist unbekannt."
  NoOutputFile,   // "Für die Ausgabe als %1 fehlt der Dateiname."
};

// The text in the operator's language.
QString reportText(ReportTextId id);
// The German source text (the dictionary's key).
QString reportSourceText(ReportTextId id);
// "The printer <name> could not be reached"; without a name the sentence leaves it out.
QString printerFailedText(const QString& printerName);

}  // namespace report
