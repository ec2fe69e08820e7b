#include "framework/ui/fBaseReportStart.h"

#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/config/uIniCsvItems.h"
#include "framework/config/uIniFiles.h"
#include "framework/config/uIniWindowPositions.h"
#include "framework/data/StoppableReading.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseTypes.h"
#include "framework/ui/ControlValueSettings.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/ReportConfigFile.h"
#include "framework/ui/WidgetWindow.h"
#include "framework/ui/fBase.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uTranslate.h"
#include "platform/report/Report.h"
#include "platform/report/ReportComponents.h"
#include "platform/report/ReportDeviceHook.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPrinters.h"
#include "platform/sql/SqlError.h"
#include "ui_fBaseReportStart.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <exception>

namespace {

const QString kPrinterSection = QStringLiteral("DruckerSettings");
const QString kBinSection = QStringLiteral("DruckerInfo");

QString TranslatedStartText(const QString& text) {
  return Translator ? Translator->TranslateText(text, qdl::kMessageTexts) : text;
}

// The line of the bin cache for a key; false when it has none (a printer without bins has one).
bool FindCacheLine(const QStringList& cache, const QString& key, QString& value) {
  const QString prefix = key + u'=';
  for (const QString& line : cache) {
    if (line.startsWith(prefix, Qt::CaseInsensitive)) {
      value = line.mid(prefix.size());
      return true;
    }
  }
  return false;
}

void SelectText(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}

// Closes the settings files on every path, also when a control throws.
class IniFilesOpen {
 public:
  IniFilesOpen() : open_(OpenIniFiles()) {}
  ~IniFilesOpen() {
    if (open_) CloseIniFiles();
  }
  IniFilesOpen(const IniFilesOpen&) = delete;
  IniFilesOpen& operator=(const IniFilesOpen&) = delete;
  explicit operator bool() const { return open_; }

 private:
  bool open_;
};

void TransferParameters(TfmBaseReportStart& form, qdl::ControlValueTransfer direction) {
  if (form.ParameterControls.isEmpty()) return;
  if (form.ReportKey.isEmpty())
    throw qdl::BaseError(QStringLiteral("Der Reportkey darf nicht leer sein"));
  const IniFilesOpen files;
  if (!files) return;
  for (QWidget* control : form.ParameterControls) {
    try {
      if (direction == qdl::ControlValueTransfer::Save)
        qdl::saveControlValue(control, form.ReportKey);
      else
        qdl::loadControlValue(control, form.ReportKey);
    } catch (const std::exception&) {
      // One control that cannot be stored or read must not cost the others.
    }
  }
}

}  // namespace

TfmBaseReportStart::TfmBaseReportStart(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      OutputReport([](report::Report& report) { report::printReport(report); }) {
  Ui::TfmBaseReportStart ui;
  ui.setupUi(this);
  gbFilter = ui.gbFilter;
  ButtonPanel = ui.ButtonPanel;
  sbCancel = ui.sbCancel;
  sbExport = ui.sbExport;
  sbPrint = ui.sbPrint;
  sbPreview = ui.sbPreview;
  grPrinter = ui.grPrinter;
  cbPrinterSelect = ui.cbPrinterSelect;
  cbBinSelect = ui.cbBinSelect;
  laPrinterCopies = ui.laPrinterCopies;
  edCopies = ui.edCopies;
  sbMerken = ui.sbMerken;
  laStatus = new QLabel(QStringLiteral("Die Ausgabe wurde abgebrochen."), this);
  laStatus->setObjectName(QStringLiteral("laStatus"));
  // Its line is kept while it is hidden: a stopped run changes neither the dialog's size nor
  // where its buttons are.
  QSizePolicy keepsItsLine = laStatus->sizePolicy();
  keepsItsLine.setRetainSizeWhenHidden(true);
  laStatus->setSizePolicy(keepsItsLine);
  laStatus->hide();
  ui.loForm->insertWidget(ui.loForm->indexOf(ButtonPanel), laStatus);
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmBaseReportStart"));

  for (QToolButton* button : {sbCancel, sbExport, sbPrint, sbPreview})
    connect(button, &QToolButton::clicked, this,
            [this, button] { qdl::guarded([this, button] { sbFormButtonClick(button); }); });
  connect(cbPrinterSelect, &QComboBox::activated, this,
          [this] { qdl::guarded([this] { cbPrinterSelectChange(); }); });
  connect(sbMerken, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbMerkenClick(); }); });
}

TfmBaseReportStart::~TfmBaseReportStart() {
  qApp->removeEventFilter(this);
  FormDestroy();
}

void TfmBaseReportStart::SetFilterContent(QWidget* content) {
  gbFilter->layout()->addWidget(content);
}

void TfmBaseReportStart::FormCreate() {
  if (created_) return;
  created_ = true;
  ReportKey = objectName();
  PrinterList = report::PrinterList();
  cbPrinterSelect->clear();
  for (const QString& entry : PrinterList)
    if (entry != report::screenEntry()) cbPrinterSelect->addItem(entry);
  edCopies->SetIntValue(1);
  MsgSettingsSaved = QStringLiteral(
      "Die aktuellen Druckereinstellungen wurden als \r\nStandard für diesen Bericht "
      "gespeichert.");
  MsgSettingsNotSaved = QStringLiteral(
      "Die aktuellen Druckereinstellungen für diesen Bericht konnten nicht gespeichert werden.");
  MsgNoData = QStringLiteral("Es sind keine Daten zum anzeigen vorhanden.");
  if (Translator) {
    // Printer names, bins and numbers are no texts of the program.
    for (const QObject* control :
         {static_cast<QObject*>(cbPrinterSelect), static_cast<QObject*>(cbBinSelect),
          static_cast<QObject*>(edCopies)})
      Translator->ExcludeControl(this, control);
    Translator->TranslateForm(this);
    MsgSettingsSaved = TranslatedStartText(MsgSettingsSaved);
    MsgSettingsNotSaved = TranslatedStartText(MsgSettingsNotSaved);
    MsgNoData = TranslatedStartText(MsgNoData);
  }
  for (QToolButton* button : findChildren<QToolButton*>())
    button->setAutoRaise(BaseConfig.FlatButtons);
  qApp->installEventFilter(this);
}

void TfmBaseReportStart::FormShow() {
  qdl::WidgetWindow window(this, qdl::WidgetWindow::Kind::FixedDialog);
  RestoreWindowPosition(window);
  OutputMode = qdl::ReportOutput::Cancel;
  sbMerken->setEnabled(!ReportKey.isEmpty());
  QString printer;
  QString bin;
  if (!ReportKey.isEmpty() && OpenIniFiles()) {
    printer = LocalIniReadString(kPrinterSection, ReportKey + QStringLiteral("PR"), QString());
    bin = LocalIniReadString(kPrinterSection, ReportKey + QStringLiteral("BI"), QString());
    edCopies->SetIntValue(
        LocalIniReadInteger(kPrinterSection, ReportKey + QStringLiteral("CO"), GetCopies()));
    LocalIniReadSection(kBinSection, PrinterBinCache);
    CloseIniFiles();
  }
  SelectText(cbPrinterSelect, printer);
  cbPrinterSelectChange();
  SelectText(cbBinSelect, bin);
}

void TfmBaseReportStart::FormClose() {
  const qdl::WidgetWindow window(this, qdl::WidgetWindow::Kind::FixedDialog);
  SaveWindowPosition(window);
}

void TfmBaseReportStart::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  ParameterControls.clear();
  PrinterBinCache.clear();
  PrinterList.clear();
}

void TfmBaseReportStart::CheckParameters(QString& error) { error.clear(); }

report::Report* TfmBaseReportStart::BuildReport(bool& /*buildAgain*/, QString& /*reportFileName*/) {
  ErrorText = MsgNoData;
  return nullptr;
}

void TfmBaseReportStart::InitForm() {
  ExportFileName.clear();
  ExportEMailAddress.clear();
  ExportEMailSubject.clear();
  ExportType = qdl::ExportFormat::None;
}

void TfmBaseReportStart::AfterPrint() {}

void TfmBaseReportStart::RunReport(report::Report* report, const QString& reportFileName) {
  if (OutputMode == qdl::ReportOutput::Cancel) return;
  // "Abbrechen" at any moment of the build, also a click handled only as its window closed.
  if (qdl::progressCancelled()) return;
  if (!report) {
    // No text: the user stopped the preparation himself.
    if (!ErrorText.isEmpty()) qdl::messageDlg(ErrorText, qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  if (!reportFileName.isEmpty()) {
    report::TReportBuilderConfigFile configFile;
    configFile.ApplyToReport(reportFileName, *report);
  }
  report::PreviewFormSettings& preview = report->PreviewFormSettings;
  preview.Maximized = true;
  preview.ZoomPercentage = 100;
  preview.Continuous = true;
  preview.PageSeparation = 8;
  report->ShowPrintDialog = OutputMode == qdl::ReportOutput::Preview;
  report->AllowPrintToFile = true;
  report->TextSearch = true;
  report::InstallReportDeviceHook(*report);

  if (OutputMode == qdl::ReportOutput::Export) {
    const auto dialog = std::make_unique<TfmExportReport>();
    if (dialog->Execute(*report, ReportKey, ExportFileName, ExportEMailAddress, ExportEMailSubject,
                        ExportType))
      AfterPrint();
    return;
  }
  report->DeviceType = OutputMode == qdl::ReportOutput::Preview ? QStringLiteral("Screen")
                                                                : QStringLiteral("Printer");
  if (const QString printer = GetPrinterName(); !printer.isEmpty())
    report->PrinterSetup.PrinterName = printer;
  report->PrinterSetup.Copies = GetCopies();
  if (const QString bin = GetBinName(); !bin.isEmpty()) report->PrinterSetup.BinName = bin;
  OutputReport(*report);
  // A layout stopped in its progress window showed nothing: nothing is to be marked.
  if (qdl::progressCancelled()) return;
  AfterPrint();
}

QString TfmBaseReportStart::GetPrinterName() const {
  return cbPrinterSelect->currentIndex() <= 0 ? QString() : cbPrinterSelect->currentText();
}

int TfmBaseReportStart::GetCopies() const { return std::max(1, edCopies->GetIntValue()); }

QString TfmBaseReportStart::GetBinName() const {
  return cbBinSelect->currentIndex() <= 0 ? QString() : cbBinSelect->currentText();
}

void TfmBaseReportStart::sbFormButtonClick(QToolButton* sender) {
  // The focused field's exit check runs before the button counts.
  ButtonPanel->setFocus();
  if (sender == sbPreview)
    OutputMode = qdl::ReportOutput::Preview;
  else if (sender == sbPrint)
    OutputMode = qdl::ReportOutput::Print;
  else if (sender == sbExport)
    OutputMode = qdl::ReportOutput::Export;
  else
    OutputMode = qdl::ReportOutput::Cancel;
  if (OutputMode != qdl::ReportOutput::Cancel) {
    QString error;
    CheckParameters(error);
    if (!error.isEmpty()) {
      qdl::messageDlg(error, qdl::MsgDlgType::mtError, qdl::mbOK);
      OutputMode = qdl::ReportOutput::Cancel;
      return;
    }
  }
  done(OutputMode == qdl::ReportOutput::Cancel ? QDialog::Rejected : QDialog::Accepted);
}

void TfmBaseReportStart::cbPrinterSelectChange() {
  const int index = cbPrinterSelect->currentIndex();
  if (index < 0) {
    cbBinSelect->clear();
    cbPrinterSelect->setToolTip(QString());
    return;
  }
  const QString entry = cbPrinterSelect->currentText();
  const QString printerName = index == 0 ? report::defaultPrinterName() : entry;
  const QString key = printerName + QStringLiteral("_Bins");
  QStringList bins;
  QString line;
  if (FindCacheLine(PrinterBinCache, key, line)) {
    CsvLineToStrings(line, bins);
  } else {
    // Asked once per printer: later changes of its bins are not seen.
    bins = report::printerBins(index == 0 ? report::defaultPrinterEntry() : entry);
    StringsToCsvLine(bins, line);
    PrinterBinCache << key + u'=' + line;
    if (OpenIniFiles()) {
      LocalIniWriteString(kBinSection, key, line);
      CloseIniFiles();
    }
  }
  cbBinSelect->clear();
  cbBinSelect->addItems(bins);
  if (cbBinSelect->count() > 0) cbBinSelect->setCurrentIndex(0);
  cbPrinterSelect->setToolTip(printerName);
}

void TfmBaseReportStart::sbMerkenClick() {
  if (!OpenIniFiles()) {
    qdl::messageDlg(MsgSettingsNotSaved, qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  LocalIniWriteString(kPrinterSection, ReportKey + QStringLiteral("PR"),
                      cbPrinterSelect->currentText());
  LocalIniWriteInteger(kPrinterSection, ReportKey + QStringLiteral("CO"), GetCopies());
  LocalIniWriteString(kPrinterSection, ReportKey + QStringLiteral("BI"),
                      cbBinSelect->currentText());
  CloseIniFiles();
  qdl::messageDlg(MsgSettingsSaved, qdl::MsgDlgType::mtInformation, qdl::mbOK);
}

void TfmBaseReportStart::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) qdl::guarded([this] { FormShow(); });
}

bool TfmBaseReportStart::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this)
    return false;
  return FormKeyPress(static_cast<QKeyEvent*>(event));
}

bool TfmBaseReportStart::FormKeyPress(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) return false;
  sbCancel->click();
  return true;
}

void TfmBaseReportStart::done(int result) {
  qdl::guarded([this] { FormClose(); });
  QDialog::done(result);
}

// ---- helpers of the derived dialogs ------------------------------------------------------

void TfmBaseReportStart::AddPeriodFields(QFormLayout* layout, TEnhEdit*& von, TEnhEdit*& bis) {
  QWidget* filter = layout->parentWidget();
  auto dateEdit = [filter](const char* name) {
    auto* edit = new TEnhEdit(filter);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetCheckMode(TEnhEdit::cDate);
    edit->SetButtonVisible(true);
    return edit;
  };
  von = dateEdit("edDatum_von");
  bis = dateEdit("edDatum_bis");
  auto* period = new QHBoxLayout;
  period->addWidget(von);
  period->addWidget(bis);
  layout->addRow(QStringLiteral("Zeitraum (von - bis)"), period);
}

TEnhEdit* TfmBaseReportStart::AddLookupField(QFormLayout* layout, const char* name,
                                             const QString& caption, std::function<void()> click,
                                             std::function<void()> exit) {
  auto* edit = new TEnhEdit(layout->parentWidget());
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(15);
  edit->SetButtonVisible(true);
  layout->addRow(caption, edit);
  WireLookupField(edit, std::move(click), std::move(exit));
  return edit;
}

void TfmBaseReportStart::WireLookupField(TEnhEdit* edit, std::function<void()> click,
                                         std::function<void()> exit) {
  if (!edit) return;
  connect(edit, &TEnhEdit::OnButtonClick, this,
          [click = std::move(click)] { qdl::guarded(click); });
  connect(edit, &TEnhEdit::OnExit, this, [exit = std::move(exit)] { qdl::guarded(exit); });
}

QLabel* TfmBaseReportStart::AddCompanyLabel(QFormLayout* layout) {
  companyLabel_ = new QLabel(layout->parentWidget());
  companyLabel_->setObjectName(QStringLiteral("laFirma"));
  // It carries the name to the printout's heading; among the filters it would only puzzle.
  companyLabel_->hide();
  return companyLabel_;
}

void TfmBaseReportStart::ShowCompanyName(db::Connection* connection) {
  const QString company = qdl::companyListName(connection);
  if (companyLabel_ && !company.isEmpty()) companyLabel_->setText(company);
}

void TfmBaseReportStart::SetPeriodToThisMonth(TEnhEdit* von, TEnhEdit* bis) {
  const QDate today = qdl::currentDateTime().date();
  von->SetDateValue(QDate(today.year(), today.month(), 1));
  bis->SetDateValue(QDate(today.year(), today.month(), today.daysInMonth()));
}

void TfmBaseReportStart::CheckPeriod(TEnhEdit* von, TEnhEdit* bis, QString& error) {
  if (!von->GetDateValue().isValid())
    error = QStringLiteral("\"VON\" des Zeitraums darf nicht leer sein");
  if (!bis->GetDateValue().isValid())
    error = QStringLiteral("\"BIS\" des Zeitraums darf nicht leer sein");
}

bool TfmBaseReportStart::ReadForReport(const std::function<void()>& read) {
  try {
    read();
    return true;
  } catch (const db::SqlError& error) {
    ErrorText = error.message();
    return false;
  }
}

bool TfmBaseReportStart::ReadForReportStoppable(
    db::Connection& connection, const QString& message,
    const std::function<void(db::Connection& reading, const std::stop_token& stop)>& read) {
  // Nothing is marked before the report has been output, so stopping leaves nothing undone.
  qdl::ProgressScope progress(message, true);
  const bool succeeded = ReadForReport([&] {
    // A grouped statement computes before its first row: the window stays live meanwhile.
    const std::stop_token stop = qdl::progressStopToken();
    qdl::StoppableReading reading(connection, stop);
    read(reading.Connection(), stop);
  });
  if (succeeded && !progress.Cancelled()) return true;
  if (progress.Cancelled()) ErrorText.clear();
  return false;
}

std::unique_ptr<report::Report> TfmBaseReportStart::LoadLayout(const QString& layoutFile) const {
  std::unique_ptr<report::Report> report = report::loadReportLayoutFile(layoutFile);
  if (companyLabel_)
    report->Get<report::Label>(QStringLiteral("laFirma")).Caption = companyLabel_->text();
  return report;
}

void ShowReportStartForm(std::unique_ptr<TfmBaseReportStart> Form,
                         std::unique_ptr<TBaseParameters> Parameters) {
  // Declared in this order, the form goes before its parameters, whatever way this ends.
  const std::unique_ptr<TBaseParameters> parameters = std::move(Parameters);
  const std::unique_ptr<TfmBaseReportStart> form = std::move(Form);
  form->Parameters = parameters.get();
  form->FormCreate();
  form->InitForm();
  LoadReportParameters(*form);
  do {
    form->exec();
    if (form->OutputMode != qdl::ReportOutput::Cancel) {
      bool buildAgain = false;
      do {
        buildAgain = false;
        QString reportFileName;
        // "Abbrechen" in any phase's progress window (reading, preparing, building the pages)
        // stops the whole output: no report, no question, nothing marked.
        const qdl::ProgressRun run;
        bool stopped = false;
        try {
          report::Report* report = form->BuildReport(buildAgain, reportFileName);
          form->RunReport(report, reportFileName);
        } catch (const db::SqlError& error) {
          // A read that failed or was stopped ("Abbrechen" in the server's wait window) ends
          // the round, not the dialog: the operator reads why and may start again.
          stopped = error.isCancelled();
          buildAgain = false;
          if (!run.Stopped())
            qdl::messageDlg(error.message(),
                            stopped ? qdl::MsgDlgType::mtInformation : qdl::MsgDlgType::mtError,
                            qdl::mbOK);
        }
        stopped = stopped || run.Stopped();
        // An empty dialog coming back would read as "no data".
        form->laStatus->setVisible(stopped);
        if (stopped) buildAgain = false;
      } while (buildAgain);
      SaveReportParameters(*form);
    }
  } while (form->OutputMode != qdl::ReportOutput::Cancel);
}

void LoadReportParameters(TfmBaseReportStart& Form) {
  TransferParameters(Form, qdl::ControlValueTransfer::Load);
}

void SaveReportParameters(TfmBaseReportStart& Form) {
  TransferParameters(Form, qdl::ControlValueTransfer::Save);
}
