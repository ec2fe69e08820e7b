#include "addresses/uDocumentChoosers.h"

#include <QtCore/QDir>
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
  // Without a proposal the dialog would open in the program's working folder.
  const QString from = start.isEmpty() ? QDir::homePath() : start;
  if (choice == DocumentChoice::MergeTemplate)
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Vorlage öffnen"), from,
                                        QStringLiteral("Word Vorlagen (*.dotx *.docx *.dot)"));
  if (choice == DocumentChoice::CsvExport)
    return QFileDialog::getSaveFileName(parent, QStringLiteral("CSV-Dateien abspeichern"), from,
                                        QStringLiteral("CSV Dateien (*.csv)"));
  if (choice == DocumentChoice::SaveAs)
    return QFileDialog::getSaveFileName(parent, QString(), from,
                                        QStringLiteral("Alle Dateien (*)"));
  return QFileDialog::getOpenFileName(parent, QString(), from);
}

}  // namespace qdl
