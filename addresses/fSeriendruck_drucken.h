#pragma once
// The mail-merge dialog of lists and overviews: the documents and data sources whose SQL can
// take the list's WHERE clause; a document is merged with the selected rows into one new
// document, or opened with them as its data; a data source's rows are exported as a ";" file.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TEnhEdit;

class TfmSeriendruck_drucken : public QDialog {
  Q_OBJECT

 public:
  // A row of the documents' table.
  struct Dokument {
    int ID = 0;
    QString BEZ;
    QString DOKUMENT;  // the file in the mail-merge folder; null when the record holds none
    QString GRUPPE;
    QString SQLTEXT;  // the data source's SQL with the clause merged in
  };
  // A row of the data sources' table.
  struct Definition {
    int id = 0;
    QString BEZ;
    QString SQLText;
  };

  explicit TfmSeriendruck_drucken(QWidget* parent = nullptr);
  ~TfmSeriendruck_drucken() override;

  // Fills both tables with what the clause fits; true when anything is offered.
  bool LoadChoices(const QString& clause);
  // "&Ausführen" (open false) merges the current document with its rows into one new document
  // and opens it; "&Öffnen" (open true) opens a work copy of the document with the rows attached.
  void sbAusfuehrenClick(bool open);
  void sbExportierenClick();

  // The current rows (-1: none).
  int CurrentDocument() const;
  int CurrentDefinition() const;
  void SetCurrentDocument(int row);
  void SetCurrentDefinition(int row);

  QList<Dokument> cdsDokumente;
  QList<Definition> cdsDefinitionen;
  QString SaveAsPath;
  int HelpContext = 0;
  // The documents are shown in their groups.
  bool Grouped = false;
  // The document the last "&Ausführen" wrote, or the work copy "&Öffnen" opened.
  QString LastResult;

  QTabWidget* pc;
  QWidget* tsDokumente;
  QWidget* tsDatenquellen;
  QTreeWidget* dxDBDokumente;
  QTreeWidget* dxDBDefinitionen;
  QPushButton* sbAusfuehren;
  QPushButton* sbOeffnen;
  QPushButton* sbExportieren;
  TEnhEdit* edExportFile;
  QLabel* paRunExport;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillDocumentGrid();
  void RunDocument(bool open);

  bool placed_ = false;
};

namespace qdl {

// How ShowMailMergeDialog runs the dialog: exec() unless a test drives it.
using MailMergeDialogRunner = std::function<void(TfmSeriendruck_drucken& dialog)>;
void setMailMergeDialogRunner(MailMergeDialogRunner runner);

}  // namespace qdl

// What the user is told when no mail merge document fits the rows: that there is none, and
// where documents are set up.
inline constexpr const char* kNoMergeDocuments =
    "Für diese Liste ist kein Seriendruck-Dokument eingerichtet.\n\n"
    "Dokumente und ihre Vorlagen werden unter Optionen \u2192 Seriendruck \u2192 "
    "\"Seriendruck verwalten\" angelegt, ihre Datenquellen unter \"Seriendruckdefinition\".";

// The one entry of lists and overviews: the dialog for the rows the clause names ("where" is put
// in front where it is missing); kNoMergeDocuments when nothing fits. SaveAsPath, when given, is
// where the merge result is saved.
void ShowMailMergeDialog(const QString& WhereClause, int HelpContext, const QString& SaveAsPath);
