#include "framework/ui/fExportReport.h"

#include "base/FileDialogFolder.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uTranslate.h"
#include "platform/office/uFileNames.h"
#include "platform/office/uSendMail.h"
#include "platform/office/uShellOpen.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportOutput.h"
#include "ui_fExportReport.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <set>

namespace {

const QString kExportSection = QStringLiteral("ExportReport");
const QString kExportPrinterSection = QStringLiteral("DruckerSettings");

// Devices of a report engine that are not meant for exports (an archive of the report's pages,
// a text emulation of the report); ours has neither, but an engine that offers them keeps them
// out of the list.
const std::set<QString> kLeftOutDevices{QStringLiteral("Archive"),
                                        QStringLiteral("ReportTextFile")};

QString TranslatedExportText(const QString& text) {
  return Translator ? Translator->TranslateText(text, qdl::kMessageTexts) : text;
}

// The proposed file's folder when none is stored: the program's folder on Windows; here the
// user's documents, as the program's folder is not writable.
QString DefaultExportFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(documents.isEmpty() ? QDir::homePath() : documents).absolutePath() + u'/';
}

// A report key names the proposed file; it must not lead out of the folder.
QString FileNamePart(const QString& key) {
  QString name = key;
  name.replace(u'/', u'_');
  name.replace(u'\\', u'_');
  return name == QLatin1String("..") || name == QLatin1String(".") ? QStringLiteral("Export")
                                                                   : name;
}

bool IsExcelType(const QString& typeText) {
  return typeText.compare(QLatin1String("XLS"), Qt::CaseInsensitive) == 0 ||
         typeText.compare(QLatin1String("XLSX"), Qt::CaseInsensitive) == 0;
}

// Whether a device is the stored type: its name, or its default extension; the spreadsheet
// devices write xlsx where the stored type of older installations says "XLS".
bool MatchesType(const report::FileDeviceInfo& device, const QString& typeText) {
  if (device.DeviceName.compare(typeText, Qt::CaseInsensitive) == 0) return true;
  if (device.DefaultExtension.compare(typeText, Qt::CaseInsensitive) == 0) return true;
  return IsExcelType(typeText) && IsExcelType(device.DefaultExtension);
}

// The type stored for a device: its default extension, as always; a device whose extension a
// later one shares (the data-only workbook beside the report layout's) by its name, so that it
// comes back as chosen, while a stored extension still means the later device.
QString StoredType(const report::FileDeviceInfo& device) {
  const std::vector<report::FileDeviceInfo>& devices = report::fileDevices();
  const auto at = std::find_if(devices.begin(), devices.end(), [&](const auto& other) {
    return other.DeviceName == device.DeviceName;
  });
  const bool shared =
      at != devices.end() && std::any_of(at + 1, devices.end(), [&](const auto& other) {
        return other.DefaultExtension.compare(device.DefaultExtension, Qt::CaseInsensitive) == 0;
      });
  return shared ? device.DeviceName : device.DefaultExtension;
}

const report::FileDeviceInfo* SelectedDevice(const QComboBox* combo) {
  return combo->currentIndex() < 0 ? nullptr
                                   : report::findFileDevice(combo->currentData().toString());
}

// Removes a folder and what is in it when the scope ends.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(QString path) : path_(std::move(path)) {}
  ~TemporaryFolder() {
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const QString& Path() const { return path_; }

 private:
  QString path_;
};

}  // namespace

TfmExportReport::TfmExportReport(QWidget* parent) : TfmBaseChecks(parent) {
  setObjectName(QStringLiteral("fmExportReport"));
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmExportReport"));
  setWindowTitle(QStringLiteral("Export"));

  auto* designed = new QWidget(this);
  Ui::TfmExportReportPages ui;
  ui.setupUi(designed);
  tsExport = ui.tsExport;
  laExport = ui.laExport;
  cdExportType = ui.cdExportType;
  laFile = ui.laFile;
  edFileName = ui.edFileName;
  cbOpenExport = ui.cbOpenExport;
  tsEMail = ui.tsEMail;
  laEmail = ui.laEmail;
  edEMailAddress = ui.edEMailAddress;
  Label1 = ui.Label1;
  edEmailSubject = ui.edEmailSubject;
  cbImmerAlsPDFExportieren = ui.cbImmerAlsPDFExportieren;
  while (ui.pcDesigned->count() > 0) {
    QWidget* page = ui.pcDesigned->widget(0);
    const QString caption = ui.pcDesigned->tabText(0);
    ui.pcDesigned->removeTab(0);
    AddPage(page, caption);
  }
  delete designed;
  // The frame's master page stays empty here: its tab would only read "Master".
  pc->setTabVisible(pc->indexOf(tsMaster), false);

  sbSave = new QToolButton(paButton);
  sbSave->setObjectName(QStringLiteral("sbSave"));
  sbSave->setText(QStringLiteral("&Export"));
  sbSave->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* buttons = static_cast<QHBoxLayout*>(paButton->layout());
  buttons->insertWidget(buttons->indexOf(sbAbort), sbSave);

  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog);

  connect(sbSave, &QToolButton::clicked, this, [this] { qdl::guarded([this] { sbSaveClick(); }); });
  connect(cdExportType, &QComboBox::currentIndexChanged, this,
          [this] { qdl::guarded([this] { cdExportTypeChange(); }); });
  connect(edFileName, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edFileNameButtonClick(); }); });
  for (QWidget* control :
       {static_cast<QWidget*>(cdExportType), static_cast<QWidget*>(edFileName),
        static_cast<QWidget*>(edEMailAddress), static_cast<QWidget*>(edEmailSubject)})
    BindControlExit(control);

  FormCreate();
}

TfmExportReport::~TfmExportReport() = default;

void TfmExportReport::FormCreate() {
  if (Translator) {
    // The formats' names come from the report engine.
    Translator->ExcludeControl(this, cdExportType);
  }
  TfmBaseChecks::FormCreate();
  MsgEMailEmpty = TranslatedExportText(QStringLiteral("Die Emailadresse ist leer"));
  MsgFileNameEmpty = TranslatedExportText(QStringLiteral("Der Dateiname ist leer"));
  MsgFolderMissing = TranslatedExportText(QStringLiteral("Das Verzeichnis existiert nicht"));
}

bool TfmExportReport::Execute(report::Report& report, const QString& reportKey,
                              const QString& fileName, const QString& eMailAddress,
                              const QString& eMailSubject, qdl::ExportFormat exportType) {
  Report = &report;
  ReportKey = reportKey;
  DefaultFileName = fileName;
  QString folder;
  TypeText.clear();
  if (OpenIniFiles()) {
    folder = LocalIniReadString(kExportSection, QStringLiteral("Path_") + ReportKey, QString());
    TypeText =
        LocalIniReadString(kExportSection, QStringLiteral("ExportTyp_") + ReportKey, QString());
    CloseIniFiles();
  }
  if (DefaultFileName.isEmpty()) {
    if (folder.isEmpty()) folder = DefaultExportFolder();
    if (!folder.endsWith(u'/')) folder += u'/';
    DefaultFileName =
        folder + (ReportKey.isEmpty() ? QStringLiteral("Export") : FileNamePart(ReportKey));
  }
  if (TypeText.isEmpty()) TypeText = QStringLiteral("PDF");
  ExportType = exportType;
  edFileName->setText(DefaultFileName);
  edEMailAddress->setText(eMailAddress);
  edEmailSubject->setText(eMailSubject.isEmpty() ? ReportKey : eMailSubject);
  InitForm();
  if (ShowModal() != qdl::mrOk) return false;
  return ExportReport();
}

void TfmExportReport::InitForm() {
  TfmBaseChecks::InitForm();
  pc->setCurrentWidget(tsExport);
  cbImmerAlsPDFExportieren->setChecked(true);
  // The stored type stands for a wish only here: ExportType stays the report's own, so that a
  // format the user chose is remembered for reports that wish none.
  qdl::ExportFormat wished = ExportType;
  if (wished == qdl::ExportFormat::None) {
    if (TypeText.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0)
      wished = qdl::ExportFormat::PDF;
    else if (IsExcelType(TypeText))
      wished = qdl::ExportFormat::Excel;
  }
  const QSignalBlocker blocker(cdExportType);
  cdExportType->clear();
  int selected = -1;
  for (const report::FileDeviceInfo& device : report::fileDevices()) {
    if (kLeftOutDevices.count(device.DeviceName)) continue;
    QString text = device.Description;
    text.remove(u'&');
    cdExportType->addItem(text, device.DeviceName);
    // A later match replaces an earlier one.
    if ((wished == qdl::ExportFormat::None && MatchesType(device, TypeText)) ||
        (wished == qdl::ExportFormat::Excel && device.DeviceName == QLatin1String("XLSReport")) ||
        (wished == qdl::ExportFormat::PDF && device.DeviceName == QLatin1String("PDF")))
      selected = cdExportType->count() - 1;
  }
  cdExportType->setCurrentIndex(selected >= 0 ? selected : 0);
  UpdateExportType();
}

void TfmExportReport::UpdateExportType() {
  const report::FileDeviceInfo* device = SelectedDevice(cdExportType);
  if (!device) return;
  TypeText = device->DefaultExtension;
  if (!edFileName->text().isEmpty())
    edFileName->setText(qdl::changeFileExt(edFileName->text(), u'.' + TypeText));
}

bool TfmExportReport::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  bool ok = TfmBaseChecks::CheckMasterControl(control, interaction);
  if (!ok) return false;
  if (control == edFileName && pc->currentWidget() == tsExport) {
    const QString fileName = edFileName->text();
    ok = CheckCondition(!fileName.isEmpty(), edFileName, MsgFileNameEmpty);
    const qsizetype slash = fileName.lastIndexOf(u'/');
    if (ok && slash >= 0)
      ok =
          CheckCondition(QFileInfo(fileName.left(slash + 1)).isDir(), edFileName, MsgFolderMissing);
  } else if (control == edEMailAddress && pc->currentWidget() == tsEMail) {
    ok = CheckCondition(!edEMailAddress->text().isEmpty(), edEMailAddress, MsgEMailEmpty);
  }
  return ok;
}

bool TfmExportReport::EnsureExportFolder() {
  const QString fileName = edFileName->text();
  const qsizetype slash = fileName.lastIndexOf(u'/');
  if (fileName.isEmpty() || slash < 0) return true;
  const QString folder = fileName.left(slash + 1);
  if (QFileInfo(folder).isDir()) return true;
  // A proposed folder that is not there yet (the documents folder of a new account) is made on
  // request; otherwise the user chooses another place.
  if (qdl::messageDlg(TranslatedExportText(
                          QStringLiteral("Das Verzeichnis %1 existiert nicht. Soll es angelegt "
                                         "werden?"))
                          .arg(folder),
                      qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) == qdl::mrYes) {
    if (QDir().mkpath(folder)) return true;
    qdl::messageDlg(
        TranslatedExportText(QStringLiteral("Das Verzeichnis %1 kann nicht angelegt werden."))
            .arg(folder),
        qdl::MsgDlgType::mtError, qdl::mbOK);
  }
  edFileNameButtonClick();
  return QFileInfo(edFileName->text().left(edFileName->text().lastIndexOf(u'/') + 1)).isDir();
}

void TfmExportReport::sbSaveClick() {
  ClearCheckResult(edFileName);
  ClearCheckResult(edEMailAddress);
  const bool folderReady = pc->currentWidget() != tsExport || EnsureExportFolder();
  // The checks mark the field as well when no folder came of it.
  if (!CheckAll() || !folderReady) return;
  if (OpenIniFiles()) {
    const QString folder = QFileInfo(edFileName->text()).absolutePath() + u'/';
    LocalIniWriteString(kExportSection, QStringLiteral("Path_") + ReportKey, folder);
    const report::FileDeviceInfo* device = SelectedDevice(cdExportType);
    LocalIniWriteString(kExportSection, QStringLiteral("ExportTyp_") + ReportKey,
                        ExportType == qdl::ExportFormat::None
                            ? (device ? StoredType(*device) : TypeText)
                            : QString());
    CloseIniFiles();
  }
  ModalResult = qdl::mrOk;
  close();
}

void TfmExportReport::sbAbortClick() {
  ModalResult = qdl::mrCancel;
  close();
}

bool TfmExportReport::pcChanging(QWidget* leaving) {
  TfmBaseChecks::pcChanging(leaving);
  return true;
}

void TfmExportReport::cdExportTypeChange() { UpdateExportType(); }

void TfmExportReport::edFileNameButtonClick() {
  const report::FileDeviceInfo* device = SelectedDevice(cdExportType);
  if (!device) return;
  SaveDialog->setWindowTitle(cdExportType->currentText());
  SaveDialog->setNameFilter(device->FileFilter);
  SaveDialog->setDefaultSuffix(device->DefaultExtension);
  const QString text = edFileName->text();
  if (text.isEmpty() || !QDir::isAbsolutePath(text))
    SaveDialog->setDirectory(qdl::fileDialogFolder());
  SaveDialog->selectFile(text.isEmpty() ? QString()
                                        : qdl::changeFileExt(qdl::fileDialogStart(text),
                                                             u'.' + device->DefaultExtension));
  if (SaveDialog->exec() == QDialog::Accepted && !SaveDialog->selectedFiles().isEmpty()) {
    edFileName->setText(SaveDialog->selectedFiles().constFirst());
    qdl::rememberFileDialogChoice(edFileName->text());
  }
}

bool TfmExportReport::ExportReport() {
  Report->AllowPrintToFile = true;
  Report->TextSearch = true;
  if (OpenIniFiles()) {
    Report->PDFSettings.ScaleImages =
        LocalIniReadBool(kExportPrinterSection, QStringLiteral("PDF_ScaleImages"), false);
    Report->PDFSettings.RichTextAsImage =
        LocalIniReadBool(kExportPrinterSection, QStringLiteral("PDF_RichTextAsImage"), false);
    CloseIniFiles();
  }
  const report::FileDeviceInfo* device = SelectedDevice(cdExportType);
  QString deviceName = device ? device->DeviceName : QString();
  QString fileName = edFileName->text();
  const bool byMail = pc->currentWidget() == tsEMail;
  // A mailed report is written into a fresh private folder, never over a file of the user's.
  const TemporaryFolder mailFolder(byMail ? office::makeTempFolder(QString()) : QString());
  if (byMail) {
    if (mailFolder.Path().isEmpty())
      throw std::runtime_error("Kein privater Ordner für den Export verfügbar.");
    const QString folder = mailFolder.Path() + u'/';
    if (cbImmerAlsPDFExportieren->isChecked()) {
      deviceName = QStringLiteral("PDF");
      fileName = folder +
                 qdl::changeFileExt(QFileInfo(DefaultFileName).fileName(), QStringLiteral(".pdf"));
    } else {
      fileName = folder + QFileInfo(fileName).fileName();
    }
  }
  Report->DeviceType = deviceName;
  Report->TextFileName = fileName;
  Report->ShowPrintDialog = false;
  if (!report::printReport(*Report)) return false;

  if (!byMail) {
    // The user learns where the file went, or that it is missing.
    if (!QFileInfo(fileName).isFile()) {
      qdl::messageDlg(TranslatedExportText(QStringLiteral("Die Datei %1 wurde nicht geschrieben."))
                          .arg(fileName),
                      qdl::MsgDlgType::mtError, qdl::mbOK);
      return false;  // nothing to mark as printed
    }
    const QString note = Report->OutputNote;
    if (cbOpenExport->isChecked()) {
      // What was cut is said before the file opens, as the confirmation would.
      if (!note.isEmpty())
        qdl::messageDlg(note.trimmed(), qdl::MsgDlgType::mtInformation, qdl::mbOK);
      if (!office::shellOpenDocument(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath())))
        qdl::messageDlg(office::noProgramText(fileName), qdl::MsgDlgType::mtWarning, qdl::mbOK);
      return true;
    }
    qdl::messageDlg(
        TranslatedExportText(QStringLiteral("Die Datei %1 wurde geschrieben.")).arg(fileName) +
            note,
        qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return true;
  }
  // The mail program gets a copy in the private mail folder, kept there for a day, so the mail
  // program can still read it after this folder is gone.
  if (!SendMail(edEMailAddress->text(), edEmailSubject->text(), QString(), {fileName}, true))
    qdl::messageDlg(office::mailNotHandedOverText(), qdl::MsgDlgType::mtError, qdl::mbOK);
  return true;
}

int TfmExportReport::ShowModal() {
  ModalResult = qdl::mrCancel;
  modalLoop_.Run(*this);
  return ModalResult;
}
