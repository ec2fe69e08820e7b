/*
 * Asks the user for a path, through an installed chooser if there is one, else through Qt's file
 * dialogs.
 */
#include "addresses/uDocumentChoosers.h"

#include "base/FileDialogFolder.h"

#include <QtCore/QDir>
#include <QtWidgets/QFileDialog>

namespace qdl {

namespace {
DocumentFileChooser& installedChooser() {
  // Created empty at first use, so it exists whichever unit asks for it first.
  static DocumentFileChooser chooser;
  return chooser;
}
}  // namespace

void setDocumentFileChooser(DocumentFileChooser chooser) {
  installedChooser() = std::move(chooser);
}

QString chooseDocumentFile(DocumentChoice choice, QWidget* parent, const QString& start) {
  // An installed chooser gets the start unchanged, and its answer is returned without being
  // remembered.
  if (installedChooser()) return installedChooser()(choice, parent, start);
  // Without a proposal the dialog would open in the program's working folder.
  const QString from = fileDialogStart(start);
  QString chosen;
  // Template, SourceFile and LinkTarget have no branch of their own and reach the last one, an
  // open dialog without title or filter.
  if (choice == DocumentChoice::MergeTemplate)
    chosen = QFileDialog::getOpenFileName(parent, QStringLiteral("Vorlage öffnen"), from,
                                          QStringLiteral("Word Vorlagen (*.dotx *.docx *.dot)"));
  else if (choice == DocumentChoice::CsvExport)
    chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("CSV-Datei speichern"), from,
                                          QStringLiteral("CSV-Dateien (*.csv)"));
  else if (choice == DocumentChoice::SaveAs)
    chosen =
        QFileDialog::getSaveFileName(parent, QString(), from, QStringLiteral("Alle Dateien (*)"));
  else
    chosen = QFileDialog::getOpenFileName(parent, QString(), from);
  // Also reached after a cancel, with an empty path.
  rememberFileDialogChoice(chosen);
  return chosen;
}

}  // namespace qdl
