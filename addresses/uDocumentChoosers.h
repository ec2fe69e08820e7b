#pragma once
// The file choosers of the document folders, replaceable so that tests answer them.

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace qdl {

enum class DocumentChoice {
  Template,       // a template for a new document
  SourceFile,     // a file taken into the folder
  LinkTarget,     // the file a new link points to
  SaveAs,         // where a copy of a document is saved
  MergeTemplate,  // the template of a new mail-merge document
  CsvExport,      // where a mail-merge data source's rows are exported
};

// Returns the chosen path, empty when the user cancelled. `start` is a proposed file or folder.
using DocumentFileChooser =
    std::function<QString(DocumentChoice choice, QWidget* parent, const QString& start)>;
// Installs the chooser; an empty function restores the file dialogs.
void setDocumentFileChooser(DocumentFileChooser chooser);
QString chooseDocumentFile(DocumentChoice choice, QWidget* parent, const QString& start);

}  // namespace qdl
