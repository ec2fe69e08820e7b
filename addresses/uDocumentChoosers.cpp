#include "addresses/uDocumentChoosers.h"

#include <QtWidgets/QFileDialog>

namespace qdl {

namespace {
DocumentFileChooser& installedChooser() {
  static DocumentFileChooser chooser;
  return chooser;
}
}  // namespace

void setDocumentFileChooser(DocumentFileChooser chooser) {
  installedChooser() = std::move(chooser);
}

QString chooseDocumentFile(DocumentChoice choice, QWidget* parent, const QString& start) {
  if (installedChooser()) return installedChooser()(choice, parent, start);
  if (choice == DocumentChoice::MergeTemplate)
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Vorlage öffnen"), start,
                                        QStringLiteral("Word Vorlagen (*.dotx *.docx *.dot)"));
  if (choice == DocumentChoice::CsvExport)
    return QFileDialog::getSaveFileName(parent, QStringLiteral("CSV-Dateien abspeichern"), start,
                                        QStringLiteral("CSV Dateien (*.csv)"));
  if (choice == DocumentChoice::SaveAs)
    return QFileDialog::getSaveFileName(parent, QString(), start,
                                        QStringLiteral("Alle Dateien (*)"));
  return QFileDialog::getOpenFileName(parent, QString(), start);
}

}  // namespace qdl
