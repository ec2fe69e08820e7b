#pragma once
// The small modal dialog of the document folders: creates a folder, a document from a template,
// from another file or from the scanner, and renames a folder or a document. It does the file
// work itself; the explorer reloads its views when it closes with OK.

#include "framework/ui/ModalLoop.h"
#include "framework/ui/fBase.h"

#include <QtGui/QImage>

class QCheckBox;
class QLabel;
class QPushButton;
class TEnhEdit;

namespace qdl {

// The kinds of the dialog, numbered as the explorer numbers them.
enum DocumentDialogKind : int {
  dkNewFolder = 0,
  dkNewFromTemplate = 1,
  dkNewFromFile = 2,
  dkScan = 3,
  dkRenameFolder = 5,
  dkRenameFile = 6,
};

}  // namespace qdl

class TfmDokumentenexplorerNewEdit : public TfmBase {
  Q_OBJECT

 public:
  explicit TfmDokumentenexplorerNewEdit(QWidget* parent = nullptr);
  ~TfmDokumentenexplorerNewEdit() override;

  QWidget* paVorlage = nullptr;
  QLabel* laVorlage_Cap = nullptr;
  TEnhEdit* edVorlage = nullptr;
  QWidget* paDeleteAfterInsert = nullptr;
  QCheckBox* cbDeleteAfterInsert = nullptr;
  QWidget* paBezeichnung = nullptr;
  QLabel* laBez = nullptr;
  TEnhEdit* edBez = nullptr;
  QWidget* paFileButton = nullptr;
  QPushButton* sbFile = nullptr;
  QWidget* paButton = nullptr;
  QLabel* laErrorMessage = nullptr;
  QPushButton* sbSave = nullptr;
  QPushButton* sbAbort = nullptr;

  int Kind = qdl::dkNewFolder;
  QString TargetFolder;  // ends in "/"
  QString TemplateRoot;
  QString SourceFile;
  QString Extension;   // with its dot
  QString ResultFile;  // the document made from a template
  QImage ScannedImage;
  int ModalResult = 0;

  void Init(int kind, const QString& targetFolder, const QString& templateRoot,
            const QString& itemName, bool showDeleteOption);
  // Shows the dialog application-modal until it closes; the modal result.
  int ShowModal();

  void FormCreate() override;
  // Enter in the name confirms the dialog, as its save button does; Escape cancels it.
  bool FormKeyDown(QKeyEvent* event) override;
  void edVorlageButtonClick();
  void sbFileClick();
  bool CheckInput();
  void sbSaveClick();
  void sbAbortClick();

 private:
  void Finish(int result);
  // The typed name as one entry of TargetFolder; empty, with the message shown, when it cannot
  // be one.
  QString EntryName();
  bool RefuseExisting(const QString& path, const QString& message);

  QString msgNameEmpty_, msgTemplateMissing_, msgFolderExists_, msgFileExists_,
      msgFolderNotRenamed_, msgFileNotRenamed_, msgNoScanner_, msgNothingScanned_, msgBadName_,
      msgNotSaved_, msgScanFailed_;
  qdl::ModalLoop modalLoop_;
};
