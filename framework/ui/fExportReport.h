#pragma once
// The export dialog of the report dialogs: writes a built report to a file in one of the report
// engine's file formats (optionally opening it afterwards), or hands it to the mail program as an
// attachment (by default as PDF). Folder and format are remembered per report in Setting.Ini
// [ExportReport].

#include "framework/ui/ModalLoop.h"
#include "framework/ui/fBaseChecks.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QToolButton;
class TEnhEdit;

namespace report {
class Report;
}

namespace qdl {

// The format a report asks to be exported in.
enum class ExportFormat : int { None = 0, PDF = 1, Excel = 2 };

}  // namespace qdl

class TfmExportReport : public TfmBaseChecks {
  Q_OBJECT

 public:
  explicit TfmExportReport(QWidget* parent = nullptr);
  ~TfmExportReport() override;

  // True when the user confirmed and the export ran; false too when the operator stopped its
  // layout (nothing written, nothing said). Errors of the output itself reach the caller.
  bool Execute(report::Report& report, const QString& reportKey, const QString& fileName,
               const QString& eMailAddress, const QString& eMailSubject,
               qdl::ExportFormat exportType);

  report::Report* Report = nullptr;
  QString ReportKey;
  QString DefaultFileName;
  qdl::ExportFormat ExportType = qdl::ExportFormat::None;
  // Extension of the chosen format ("PDF" until one is chosen).
  QString TypeText;
  QString MsgEMailEmpty;
  QString MsgFileNameEmpty;
  QString MsgFolderMissing;
  int ModalResult = 0;

  QToolButton* sbSave = nullptr;
  QWidget* tsExport = nullptr;
  QLabel* laExport = nullptr;
  QComboBox* cdExportType = nullptr;
  QLabel* laFile = nullptr;
  TEnhEdit* edFileName = nullptr;
  QCheckBox* cbOpenExport = nullptr;
  QWidget* tsEMail = nullptr;
  QLabel* laEmail = nullptr;
  TEnhEdit* edEMailAddress = nullptr;
  QLabel* Label1 = nullptr;
  TEnhEdit* edEmailSubject = nullptr;
  QCheckBox* cbImmerAlsPDFExportieren = nullptr;
  QFileDialog* SaveDialog = nullptr;

  void InitForm() override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
  void FormCreate() override;

  void UpdateExportType();
  // False when the operator stopped the layout.
  bool ExportReport();
  // The file name's folder exists, was made on request, or another was chosen that exists.
  bool EnsureExportFolder();
  void sbSaveClick();
  void sbAbortClick();
  void cdExportTypeChange();
  void edFileNameButtonClick();

  // Shows the dialog application-modal until it is closed; the modal result.
  int ShowModal();

 protected:
  // Leaving a page is always allowed: only the page shown when exporting is checked.
  bool pcChanging(QWidget* leaving) override;

 private:
  qdl::ModalLoop modalLoop_;
};
