#pragma once
// The window that imports the addresses of an older system (qdl::importAddresses): the file,
// the run with its report in the memo, and the printing of the memo. The address list opens it
// modally and searches again when it ends with OK, which it does after a run that imported an
// address.

#include "addresses/AddressImport.h"
#include "framework/ui/fBaseChecks.h"

#include <functional>
#include <memory>

class QFile;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

class TfmAdresseImport : public TfmBaseChecks {
  Q_OBJECT

 public:
  explicit TfmAdresseImport(QWidget* parent = nullptr);
  ~TfmAdresseImport() override;

  void FormCreate() override;
  void FormClose(QCloseEvent* event) override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;

  void edDateiButtonClick();
  void sbImportierenClick();
  void sbDruckerClick();
  void sbAbortClick();
  // Shows the window modally until it is closed; qdl::mrOk after a run that imported an
  // address, else qdl::mrCancel.
  int ShowModal();

  // Opens an existing file for reading; false on any error.
  static bool OpenImportFile(const QString& FileName, std::unique_ptr<QFile>& Stream);

  TEnhEdit* edDatei;
  QPlainTextEdit* meInfo;
  QPushButton* sbImportieren;
  QPushButton* sbDrucker;
  int ModalResult = 0;

  // The file dialog ("Importdatei der Kunden und Polizzen", "CSV Dateien (*.csv)"); tests
  // answer it. Empty: nothing chosen.
  static std::function<QString(QWidget* parent, const QString& start)> FileChooser;
  // Asks which district a district text stands for (after the information message); 0 for
  // none, after which the window offers to stop the import. The default opens the district
  // list to choose from; tests answer it.
  static std::function<int(const QString& districtText)> DistrictChooser;
  // The print dialog; true when the printer was set up to print. Tests answer it.
  static std::function<bool(QPrinter& printer, QWidget* parent)> PrintDialogRunner;

 private:
  qdl::ImportDistrictChoice AskDistrict(const QString& districtText);
};
