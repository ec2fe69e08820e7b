/*
 * Collects a folder, a range of postal codes and a streets switch, and hands them to
 * TPlz_ort::Import together with the dialog's progress bar. The constructor creates the record and
 * reads the download address once; while that address is empty the link stays hidden. The button
 * and link signals run their handlers inside qdl::guarded. The folder dialog can be replaced for
 * the whole program through setPlzFolderChooser, which swaps one shared function object.
 */
#include "addresses/fPLZ_OrtEinlesen.h"

#include "addresses/uPlz_ort.h"
#include "base/FileDialogFolder.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/fBase.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uTranslate.h"
#include "platform/office/uShellOpen.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Created on first use and then shared, so a chooser set once serves each later dialog; while it
// holds no function, the caller falls back to the desktop's dialog.
qdl::PlzFolderChooser& plzFolderChooser() {
  static qdl::PlzFolderChooser chooser;
  return chooser;
}

// The installation's address of the directory archive; only web addresses are opened.
QString plzDownloadUrl() {
  // Settings that cannot be opened count as no address, which leaves the link hidden.
  if (!OpenIniFiles()) return {};
  const QString text =
      GlobalIniReadString(QStringLiteral("Import"), QStringLiteral("PlzDownloadUrl"), QString())
          .trimmed();
  CloseIniFiles();
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // Strict parsing, a required host and the scheme test turn away empty text, local file paths and
  // schemes such as ftp.
  if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
    return {};
  return url.toString();
}

}  // namespace

namespace qdl {
void setPlzFolderChooser(PlzFolderChooser chooser) { plzFolderChooser() = std::move(chooser); }
}  // namespace qdl

TfmPLZ_OrtEinlesen::TfmPLZ_OrtEinlesen(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmPLZ_OrtEinlesen"));
  setWindowTitle(QStringLiteral("Einlesen"));
  const QString german = QStringLiteral("Verzeichniss muss angegeben werden");
  textNoFolder_ = Translator ? Translator->TranslateText(german, 1) : german;
  Plz_ort = qdl::createRecord<TPlz_ort>();

  auto* form = new QFormLayout;
  edVerzeichniss = new TEnhEdit(this);
  edVerzeichniss->setObjectName(QStringLiteral("edVerzeichniss"));
  edVerzeichniss->SetButtonVisible(true);
  edVerzeichniss->SetButtonCaption(QStringLiteral("..."));
  form->addRow(QStringLiteral("Verzeichniss"), edVerzeichniss);
  laDownload = new QLabel(QStringLiteral("<a href=\"download\">Download</a>"), this);
  laDownload->setObjectName(QStringLiteral("laDownload"));
  laDownload->setTextFormat(Qt::RichText);
  laDownload->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  form->addRow(QString(), laDownload);
  edVonPLZ = new TEnhEdit(this);
  edVonPLZ->setObjectName(QStringLiteral("edVonPLZ"));
  form->addRow(QStringLiteral("Filter PLZ von"), edVonPLZ);
  edBisPLZ = new TEnhEdit(this);
  edBisPLZ->setObjectName(QStringLiteral("edBisPLZ"));
  form->addRow(QStringLiteral("bis"), edBisPLZ);
  cbStrassenEinlesen = new QCheckBox(QStringLiteral("Strassen einlesen"), this);
  cbStrassenEinlesen->setObjectName(QStringLiteral("cbStrassenEinlesen"));
  cbStrassenEinlesen->setChecked(true);
  form->addRow(QString(), cbStrassenEinlesen);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setValue(0);
  form->addRow(QStringLiteral("Forschritt..."), ProgressBar);
  sbEinlesen = new QPushButton(QStringLiteral("&Einlesen"), this);
  sbEinlesen->setObjectName(QStringLiteral("sbEinlesen"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(sbEinlesen, 0, Qt::AlignRight);

  // Read once here, so a changed setting shows in the next dialog, not in this one.
  downloadUrl_ = plzDownloadUrl();
  laDownload->setVisible(!downloadUrl_.isEmpty());
  connect(edVerzeichniss, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edVerzeichnissButtonClick(); }); });
  connect(laDownload, &QLabel::linkActivated, this,
          [this] { qdl::guarded([this] { laDownloadClick(); }); });
  connect(sbEinlesen, &QPushButton::clicked, this,
          [this] { qdl::guarded([this] { sbEinlesenClick(); }); });
}

TfmPLZ_OrtEinlesen::~TfmPLZ_OrtEinlesen() = default;

void TfmPLZ_OrtEinlesen::edVerzeichnissButtonClick() {
  const QString start = edVerzeichniss->text();
  const QString folder =
      plzFolderChooser() ? plzFolderChooser()(this, start)
                         : QFileDialog::getExistingDirectory(this, QStringLiteral("Verzeichnis"),
                                                             qdl::fileDialogStart(start));
  qdl::rememberFileDialogChoice(folder);
  // An empty folder means the choice was cancelled, and the field then keeps what it held.
  if (!folder.isEmpty()) edVerzeichniss->setText(QDir::toNativeSeparators(folder) + u'/');
}

void TfmPLZ_OrtEinlesen::laDownloadClick() {
  if (!downloadUrl_.isEmpty()) office::shellOpenUrl(QUrl(downloadUrl_));
}

// The button carries the modal result OK: the dialog closes after every click.
void TfmPLZ_OrtEinlesen::sbEinlesenClick() {
  const QString folder = edVerzeichniss->text();
  // QDir takes an empty path as the current directory, which exists, so the empty field needs its
  // own test first.
  if (!folder.isEmpty() && QDir(folder).exists()) {
    QString msg;
    // Import reports through msg, and an empty msg brings up no box. The two codes go in as typed,
    // so what an empty bound means is decided there.
    Plz_ort->Import(folder, edVonPLZ->text(), edBisPLZ->text(), cbStrassenEinlesen->isChecked(),
                    ProgressBar, msg);
    if (!msg.isEmpty()) qdl::messageDlg(msg, qdl::MsgDlgType::mtInformation, qdl::mbOK);
  } else {
    qdl::messageDlg(textNoFolder_, qdl::MsgDlgType::mtInformation, qdl::mbOK);
  }
  // Reached after a missing folder too, so mrOk does not tell the caller that anything was
  // imported.
  done(qdl::mrOk);
}
