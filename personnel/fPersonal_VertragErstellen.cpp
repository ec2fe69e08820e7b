/*
 * Runs contract generation from a modal log window. Showing the window posts one call to Start,
 * which asks for confirmation, lets a ContractGenerator fill the documents for WhereClause while
 * its log lines go to the window, and keeps the resulting file list for optional printing.
 * WhereClause must therefore be set before the window is shown.
 */
#include "personnel/fPersonal_VertragErstellen.h"

#include "base/PostedCall.h"
#include "base/uMessageDialogs.h"
#include "personnel/ContractGeneration.h"
#include "platform/office/DocumentPrinting.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmPersonal_VertragErstellen::TfmPersonal_VertragErstellen(QWidget* parent) : TfmBase(parent) {
  setObjectName(QStringLiteral("fmPersonal_VertragErstellen"));
  setWindowTitle(QStringLiteral("Erstellen Vertragsdokumente"));
  auto* layout = new QVBoxLayout(this);
  meInfo = new QPlainTextEdit(this);
  meInfo->setObjectName(QStringLiteral("meInfo"));
  meInfo->setReadOnly(true);
  layout->addWidget(meInfo);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  sbAbort = new QPushButton(QStringLiteral("&Beenden"), this);
  sbAbort->setObjectName(QStringLiteral("sbAbort"));
  buttons->addWidget(sbAbort);
  layout->addLayout(buttons);
  connect(sbAbort, &QPushButton::clicked, this, &QWidget::close);
  resize(600, 400);
  FormCreate();
}

// Counterpart of the FormCreate call that ends the constructor.
TfmPersonal_VertragErstellen::~TfmPersonal_VertragErstellen() { FormDestroy(); }

void TfmPersonal_VertragErstellen::FormShow() {
  TfmBase::FormShow();
  // After the window is on screen, so that the question stands over it.
  if (!started_) qdl::postCall(this, [this] { Start(); });
}

void TfmPersonal_VertragErstellen::Start() {
  // Checked again here because FormShow could have posted a second call before the first one ran.
  // The flag is set before the question, whose dialog processes events, so a pending call cannot
  // start another run. Answering "No" also uses up the single run; the window then just stays
  // open.
  if (started_) return;
  started_ = true;
  if (qdl::messageDlg(QStringLiteral("Erstellen starten?"), qdl::MsgDlgType::mtConfirmation,
                      qdl::mbYes | qdl::mbNo) != qdl::mrYes)
    return;
  meInfo->clear();
  {
    // The inner block ends the wait cursor and the generator before the print question appears.
    qdl::WaitCursor wait;
    qdl::ContractGenerator generator(nullptr);  // the main connection
    generator.Log = [this](const QString& line) { meInfo->appendPlainText(line); };
    // Called for a document that already exists; true lets it be replaced, anything but Yes
    // returns false.
    generator.ConfirmReplace = [](const QString& document) {
      const QFileInfo info(document);
      return qdl::messageDlg(
                 QStringLiteral("Im Ordner %1 gibt es das Dokument %2 schon. Soll es ersetzt "
                                "werden?\n\nMit \"Nein\" bekommt der Vertrag ein eigenes "
                                "Dokument mit einer Nummer im Namen.")
                     .arg(info.dir().dirName(), info.fileName()),
                 qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) == qdl::mrYes;
    };
    CreatedFiles = generator.Run(WhereClause);
  }
  if (!CreatedFiles.isEmpty() &&
      qdl::messageDlg(QStringLiteral("Erstellte Verträge auf dem Standarddrucker drucken?"),
                      qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) == qdl::mrYes)
    PrintCreated();
}

// In the order of creation. The first failure ends the printing with its reason (without
// LibreOffice nothing would print).
void TfmPersonal_VertragErstellen::PrintCreated() {
  qdl::WaitCursor wait;
  for (const QString& file : CreatedFiles) {
    // A file removed or renamed since its creation is passed over and does not count as a print
    // failure.
    if (!QFileInfo(file).isFile()) continue;
    QString error;
    if (!office::printDocument(file, office::kPrintTimeoutMs, &error)) {
      qdl::messageDlg(error, qdl::MsgDlgType::mtError, qdl::mbOK);
      return;
    }
  }
}

void TfmPersonal_VertragErstellen::ShowModal() {
  modalLoop_.Run(*this);
}

namespace qdl {

void RunContractGeneration(const QString& whereClause) {
  // The window lives on the stack, which works because ShowModal returns only after it is closed.
  TfmPersonal_VertragErstellen window;
  window.WhereClause = whereClause;
  window.ShowModal();
}

}  // namespace qdl
