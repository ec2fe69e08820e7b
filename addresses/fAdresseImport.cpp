/*
 * Runs a modal window that reads an address file, hands its bytes to qdl::importAddresses and
 * writes the outcome into a memo that can be printed. The file path comes from the ini file in
 * FormCreate and goes back there in FormClose. During a run the importer calls back into the
 * window, for a district through AskDistrict and for the line count through the progress lambda.
 * ModalResult carries the outcome to ShowModal, which returns it once the window is hidden. The
 * file, district and print dialogs are replaceable static functions.
 */
#include "addresses/fAdresseImport.h"

#include "addresses/AddressImport.h"
#include "addresses/uBezirk.h"
#include "base/FileDialogFolder.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseTypes.h"
#include "framework/ui/uEnhEdit.h"

#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace adresseimportform {

const char* const kIniSection = "Import";
const char* const kIniKey = "Datei";
const char* const kStarted = "Import gestartet...";

// The district list in selection mode; the chosen district's key, 0 when cancelled.
int chooseDistrictFromList(const QString&) {
  auto bezirk = qdl::createRecord<TBezirk>();
  bezirk->SetSkipDetails(true);
  return bezirk->ShowSearchModal(QString(), QString()) ? bezirk->ID : 0;
}

}  // namespace adresseimportform

namespace aform = adresseimportform;

std::function<QString(QWidget* parent, const QString& start)> TfmAdresseImport::FileChooser =
    [](QWidget* parent, const QString& start) {
      const QString chosen = QFileDialog::getOpenFileName(
          parent, QStringLiteral("Importdatei der Kunden und Polizzen"),
          qdl::fileDialogStart(start), QStringLiteral("CSV Dateien (*.csv)"));
      qdl::rememberFileDialogChoice(chosen);
      return chosen;
    };
std::function<int(const QString& districtText)> TfmAdresseImport::DistrictChooser =
    &aform::chooseDistrictFromList;
std::function<bool(QPrinter& printer, QWidget* parent)> TfmAdresseImport::PrintDialogRunner =
    [](QPrinter& printer, QWidget* parent) {
      QPrintDialog dialog(&printer, parent);
      return dialog.exec() == QDialog::Accepted;
    };

TfmAdresseImport::TfmAdresseImport(QWidget* parent) : TfmBaseChecks(parent) {
  setObjectName(QStringLiteral("fmAdresseImport"));
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmAdresseImport"));
  setWindowTitle(QStringLiteral("Import von Adressen"));
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("paImport"));
  auto* layout = new QVBoxLayout(content);
  auto* fileRow = new QFormLayout;
  edDatei = new TEnhEdit(content);
  edDatei->setObjectName(QStringLiteral("edDatei"));
  edDatei->SetButtonVisible(true);
  edDatei->SetButtonCaption(QStringLiteral("..."));
  auto* label = new QLabel(QStringLiteral("Datei"), content);
  label->setObjectName(QStringLiteral("laDatei"));
  label->setBuddy(edDatei);
  fileRow->addRow(label, edDatei);
  layout->addLayout(fileRow);
  meInfo = new QPlainTextEdit(content);
  meInfo->setObjectName(QStringLiteral("meInfo"));
  meInfo->setReadOnly(true);
  meInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(meInfo, 1);
  auto* buttons = new QHBoxLayout;
  sbImportieren = new QPushButton(QStringLiteral("&Import"), content);
  sbImportieren->setObjectName(QStringLiteral("sbImportieren"));
  sbDrucker = new QPushButton(QStringLiteral("&Drucken"), content);
  sbDrucker->setObjectName(QStringLiteral("sbDrucker"));
  buttons->addStretch(1);
  buttons->addWidget(sbImportieren);
  buttons->addWidget(sbDrucker);
  layout->addLayout(buttons);
  SetMasterContent(content);

  connect(edDatei, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edDateiButtonClick(); }); });
  connect(sbImportieren, &QPushButton::clicked, this,
          [this] { qdl::guarded([this] { sbImportierenClick(); }); });
  connect(sbDrucker, &QPushButton::clicked, this,
          [this] { qdl::guarded([this] { sbDruckerClick(); }); });
}

TfmAdresseImport::~TfmAdresseImport() = default;

void TfmAdresseImport::FormCreate() {
  TfmBaseChecks::FormCreate();
  // Set before any import can run, so a window that is closed without an imported address answers
  // Cancel.
  ModalResult = qdl::mrCancel;
  edDatei->clear();
  meInfo->clear();
  // When the ini files cannot be opened the field stays empty, and there is nothing to close.
  if (OpenIniFiles()) {
    edDatei->setText(GlobalIniReadString(QString::fromLatin1(aform::kIniSection),
                                         QString::fromLatin1(aform::kIniKey), QString()));
    CloseIniFiles();
  }
}

// The path is stored at each close, whether or not an import ran, and FormCreate offers it again
// next time.
void TfmAdresseImport::FormClose(QCloseEvent* event) {
  TfmBaseChecks::FormClose(event);
  if (OpenIniFiles()) {
    GlobalIniWriteString(QString::fromLatin1(aform::kIniSection),
                         QString::fromLatin1(aform::kIniKey), edDatei->text());
    CloseIniFiles();
  }
}

// The file test is true only for an existing file, so an empty field or the path of a folder fails
// the check.
bool TfmAdresseImport::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  bool ok = TfmBaseChecks::CheckMasterControl(control, interaction);
  if (control == edDatei)
    ok = CheckCondition(QFileInfo(edDatei->text()).isFile(), control,
                        QStringLiteral("Datei muss exitieren."));
  return ok;
}

void TfmAdresseImport::edDateiButtonClick() {
  const QString chosen = FileChooser ? FileChooser(this, edDatei->text()) : QString();
  // A cancelled dialog gives an empty text and must not wipe the path already in the field.
  if (!chosen.isEmpty()) edDatei->setText(chosen);
}

bool TfmAdresseImport::OpenImportFile(const QString& FileName, std::unique_ptr<QFile>& Stream) {
  if (!QFileInfo(FileName).isFile()) return false;
  auto file = std::make_unique<QFile>(FileName);
  if (!file->open(QIODevice::ReadOnly)) return false;
  // Stream is assigned only after the file is open; on a false return the caller's pointer is as
  // it was.
  Stream = std::move(file);
  return true;
}

qdl::ImportDistrictChoice TfmAdresseImport::AskDistrict(const QString& districtText) {
  qdl::messageDlg(
      QStringLiteral("Wählen Sie den Bezirk für \"") + districtText + QStringLiteral("\" aus."),
      qdl::MsgDlgType::mtInformation, qdl::mbOK);
  qdl::ImportDistrictChoice choice;
  // An empty chooser counts as no choice, like a cancelled list, and so leads to the question
  // below.
  choice.ID = DistrictChooser ? DistrictChooser(districtText) : 0;
  // Without a district the operator decides: Yes stops the import, No lets it go on with these
  // addresses left without one.
  if (choice.ID == 0)
    choice.StopImport =
        qdl::messageDlg(QStringLiteral("Für \"%1\" wurde kein Bezirk gewählt. Die Adressen mit "
                                       "\"%1\" werden ohne Bezirk importiert.\n\nMöchten Sie "
                                       "den Import abbrechen?")
                            .arg(districtText),
                        qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) == qdl::mrYes;
  return choice;
}

void TfmAdresseImport::sbImportierenClick() {
  const QString fileName = edDatei->text();
  // A path that names no file ends the click silently; the message below is for a file that exists
  // but cannot be opened.
  if (!QFileInfo(fileName).isFile()) return;
  std::unique_ptr<QFile> stream;
  if (!OpenImportFile(fileName, stream)) {
    qdl::messageDlg(QStringLiteral("Datei konnte nicht geöffnet werden!"), qdl::MsgDlgType::mtError,
                    qdl::mbOK);
    return;
  }
  const QByteArray bytes = stream->readAll();
  // The whole content is in memory by now, so the file is closed before the import and its dialogs
  // begin.
  stream.reset();
  meInfo->setPlainText(QString::fromLatin1(aform::kStarted));
  // Dialogs and progress refreshes handle events during the run, and the window may be destroyed
  // meanwhile; the pointer then turns null.
  const QPointer<TfmAdresseImport> self(this);
  qdl::AddressImportResult result;
  try {
    // Each address is saved on its own, so "Abbrechen" stops after a whole one and the memo
    // tells how many came in.
    qdl::ProgressScope progress(QStringLiteral("Adressen werden importiert"), true);
    // The expected steps are the line breaks: a file of four lines, each ended by a break, gives
    // 4.
    progress.SetCount(static_cast<int>(bytes.count('\n')));
    result = qdl::importAddresses(
        bytes, BaseConfig.Connection, [this](const QString& text) { return AskDistrict(text); },
        [this, &progress](int lines) {
          // The first line counts the lines read; the window shows it at the step's refresh of
          // the progress window, which lets the other windows' own code wait.
          QTextBlock first = meInfo->document()->firstBlock();
          QTextCursor cursor(first);
          // Selecting the line first makes insertText replace it, so the memo's first line is
          // rewritten at each step instead of growing. With lines at 5 it reads "Import
          // gestartet...4".
          cursor.select(QTextCursor::LineUnderCursor);
          cursor.insertText(QString::fromLatin1(aform::kStarted) + QString::number(lines - 1));
          // The answer of the progress window goes back to the importer, which is how a press on
          // "Abbrechen" reaches it.
          return progress.Step();
        });
  } catch (const qdl::BaseError& error) {
    // The progress scope lives inside the try block, so it is already destroyed when this message
    // appears.
    qdl::messageDlg(error.text(), qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  // From here on the memo and ModalResult are used, which needs a living window.
  if (!self) return;
  for (const QString& failure : result.Failures) meInfo->appendPlainText(failure);
  meInfo->appendPlainText((result.Stopped ? QStringLiteral("Import abgebrochen. Es wurden ")
                                          : QStringLiteral("Import beendet. Es wurden ")) +
                          QString::number(result.Imported) +
                          QStringLiteral(" Adressen importiert."));
  // Set only to OK, never back: a second run that imports nothing keeps the OK of the first, as
  // the list still has new addresses to show.
  if (result.Imported > 0) ModalResult = qdl::mrOk;
}

void TfmAdresseImport::sbDruckerClick() {
  QPrinter printer;
  // Nothing is printed when the dialog is cancelled or no runner is set.
  if (PrintDialogRunner && PrintDialogRunner(printer, this)) meInfo->print(&printer);
}

// The base's button closes the window too.
void TfmAdresseImport::sbAbortClick() { close(); }

int TfmAdresseImport::ShowModal() {
  // The object has to outlive its closing, because ModalResult is read after the loop.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowModality(Qt::ApplicationModal);
  // The loop sleeps until events arrive and ends when the window is hidden or destroyed.
  QEventLoop loop;
  const QPointer<TfmAdresseImport> self(this);
  show();
  while (self && isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
  // A window destroyed while it was open has no result left to read and counts as cancelled.
  return self ? ModalResult : qdl::mrCancel;
}
