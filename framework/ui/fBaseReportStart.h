#pragma once
// The base of every report dialog: the derived dialog's parameters in the filter group, printer,
// paper bin and copies (remembered per report in Setting.Ini), and the buttons preview, print,
// export and cancel. ShowReportStartForm runs the dialog in a loop: each chosen output builds the
// report, applies its layout override file, outputs it and calls AfterPrint, until the user
// cancels.
//
// A derived dialog builds its filter controls in its constructor (SetFilterContent), registers
// the ones to remember in ParameterControls and then calls FormCreate(). The helpers below give
// the controls most dialogs share (a period, key fields with a lookup, the company's name in the
// header) and the output step (read, load the layout, hand it the company's name).

#include "framework/data/uBaseParameters.h"
#include "framework/ui/fExportReport.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <stop_token>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QToolButton;
class TEnhEdit;

namespace db {
class Connection;
}

namespace report {
class Report;
}

namespace qdl {

// The button that ended a showing of a report dialog.
enum class ReportOutput : int { Preview = 0, Print = 1, Export = 2, Cancel = 3 };

}  // namespace qdl

class TfmBaseReportStart : public QDialog {
  Q_OBJECT

 public:
  explicit TfmBaseReportStart(QWidget* parent = nullptr);
  ~TfmBaseReportStart() override;

  QString ReportKey;
  qdl::ReportOutput OutputMode = qdl::ReportOutput::Cancel;
  // Owned by ShowReportStartForm; null outside its loop.
  TBaseParameters* Parameters = nullptr;
  // Filter controls whose values are remembered per report.
  QList<QWidget*> ParameterControls;
  QStringList PrinterList;
  // Lines printer name + "_Bins" = ";"-separated bins, as [DruckerInfo] holds them.
  QStringList PrinterBinCache;
  QString ErrorText;
  QString ExportFileName;
  QString ExportEMailAddress;
  QString ExportEMailSubject;
  qdl::ExportFormat ExportType = qdl::ExportFormat::None;
  QString MsgSettingsSaved;
  QString MsgSettingsNotSaved;
  QString MsgNoData;

  // How a report reaches the preview or the printer (report::printReport unless replaced).
  std::function<void(report::Report&)> OutputReport;

  QGroupBox* gbFilter = nullptr;
  QWidget* ButtonPanel = nullptr;
  QToolButton* sbCancel = nullptr;
  QToolButton* sbExport = nullptr;
  QToolButton* sbPrint = nullptr;
  QToolButton* sbPreview = nullptr;
  QGroupBox* grPrinter = nullptr;
  QComboBox* cbPrinterSelect = nullptr;
  QComboBox* cbBinSelect = nullptr;
  QLabel* laPrinterCopies = nullptr;
  TEnhEdit* edCopies = nullptr;
  QToolButton* sbMerken = nullptr;
  // The status line: says that the last output was stopped ("Abbrechen"), hidden otherwise.
  QLabel* laStatus = nullptr;

  // Validates the parameters before an output; a non-empty text keeps the dialog open.
  virtual void CheckParameters(QString& error);
  // The report to output (owned by the dialog), or null with ErrorText set (left empty when the
  // user stopped the preparation: nothing is shown then). reportFileName names
  // the layout override file; buildAgain asks for a further report in the same round.
  virtual report::Report* BuildReport(bool& buildAgain, QString& reportFileName);
  virtual void InitForm();
  // After a completed output.
  virtual void AfterPrint();
  virtual void RunReport(report::Report* report, const QString& reportFileName);

  // Empty for the default printer entry.
  QString GetPrinterName() const;
  // At least 1.
  int GetCopies() const;
  // Empty for the first bin (or none).
  QString GetBinName() const;

  // Places the derived dialog's designed filter controls in the filter group.
  void SetFilterContent(QWidget* content);

  // Runs once; ShowReportStartForm calls it when the derived dialog has not.
  void FormCreate();
  void FormShow();
  void FormClose();
  void FormDestroy();

  void sbFormButtonClick(QToolButton* sender);
  void cbPrinterSelectChange();
  void sbMerkenClick();

 protected:
  void showEvent(QShowEvent* event) override;
  // Key preview: the dialog sees the keys of its controls before they do.
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool FormKeyPress(QKeyEvent* event);
  void done(int result) override;

  // "edDatum_von" and "edDatum_bis" in one row "Zeitraum (von - bis)".
  void AddPeriodFields(QFormLayout* layout, TEnhEdit*& von, TEnhEdit*& bis);
  // A key field of at most 15 characters with a lookup button, whose button and leaving run
  // `click` and `exit` (errors shown, not thrown).
  TEnhEdit* AddLookupField(QFormLayout* layout, const char* name, const QString& caption,
                           std::function<void()> click, std::function<void()> exit);
  // The same for a designed key field: its button runs `click`, leaving it `exit`. A null field
  // (a dialog without it) is left alone.
  void WireLookupField(TEnhEdit* edit, std::function<void()> click, std::function<void()> exit);
  // The hidden label "laFirma" for the company's name, which LoadLayout hands to the layout's
  // label of the same name.
  QLabel* AddCompanyLabel(QFormLayout* layout);
  // The company's list name into the company label; kept as it is without a company.
  void ShowCompanyName(db::Connection* connection);
  // The first and last day of the current month.
  static void SetPeriodToThisMonth(TEnhEdit* von, TEnhEdit* bis);
  // Both ends must be given; "BIS" is named when both are empty.
  static void CheckPeriod(TEnhEdit* von, TEnhEdit* bis, QString& error);
  // Runs a reading step; a failing statement becomes ErrorText (no report) and false.
  bool ReadForReport(const std::function<void()>& read);
  // The same under the progress window with "Abbrechen": `read` gets the connection to read
  // through (an attachment of the reading's own to the database of `connection`) and the
  // run's stop token, to ask at each row read (qdl::stopRequested, which keeps the window live),
  // and every wait for the server, the attach included, takes "Abbrechen" too
  // (qdl::StoppableReading). A stopped reading outputs no report and says nothing; false then too.
  bool ReadForReportStoppable(
      db::Connection& connection, const QString& message,
      const std::function<void(db::Connection& reading, const std::stop_token& stop)>& read);
  // The layout file, its "laFirma" label given the company label's text.
  std::unique_ptr<report::Report> LoadLayout(const QString& layoutFile) const;

 private:
  bool created_ = false;
  bool destroyed_ = false;
  QLabel* companyLabel_ = nullptr;
};

// Runs the dialog until the user cancels and releases it and the parameters, also when building
// or output throws (the error then reaches the caller).
void ShowReportStartForm(std::unique_ptr<TfmBaseReportStart> Form,
                         std::unique_ptr<TBaseParameters> Parameters = nullptr);
// The registered parameter controls from and to Setting.Ini [ReportKey]. Throws when there are
// controls but no ReportKey.
void LoadReportParameters(TfmBaseReportStart& Form);
void SaveReportParameters(TfmBaseReportStart& Form);
