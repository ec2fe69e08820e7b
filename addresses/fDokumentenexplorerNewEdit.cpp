/*
 * Runs a modal dialog that creates, copies, scans or renames one entry of a target folder. Init
 * must come first: it sets the kind, the folder and the visible panels, and ShowModal then runs
 * the loop and returns the result. The chooser and scan handlers fill SourceFile, Extension and
 * ScannedImage, which sbSaveClick joins with the typed name to a target path. Input errors and
 * taken names leave the dialog open for another try, while Finish stores the result and closes it.
 */
#include "addresses/fDokumentenexplorerNewEdit.h"

#include "addresses/uDocumentChoosers.h"
#include "addresses/uDocumentFolders.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uTranslate.h"
#include "platform/office/uShellFileOps.h"
#include "platform/scan/AcquirePage.h"
#include "ui_fDokumentenexplorerNewEdit.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImageWriter>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

// The file a chosen path names, its links followed; the path itself when it names nothing.
QString linkFollowed(const QString& path) {
  const QString followed = QFileInfo(path).canonicalFilePath();
  return followed.isEmpty() ? path : followed;
}

// Without a translator the German source text is used as it stands.
QString translated(const QString& text, int kind) {
  return Translator ? Translator->TranslateText(text, kind) : text;
}

void showError(const QString& text) {
  qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
}

struct KindTexts {
  int kind;
  const char* caption;
  const char* label;
};

// Init looks the kind up here and keeps its general texts for a kind that has no row. The literals
// are read as UTF-8.
const KindTexts kKindTexts[] = {
    {qdl::dkNewFolder, "Neuen Ordner anlegen", "Ordnerbezeichnung"},
    {qdl::dkNewFromTemplate, "Neues Dokument anlegen", "Dokumentbezeichnung"},
    {qdl::dkNewFromFile, "Neues Dokument aus Datei", "Dokumentbezeichnung"},
    {qdl::dkScan, "Neues Dokument einscannen", "Dokumentbezeichnung"},
    {qdl::dkRenameFolder, "Umbennen Ordner", "Ordnerbezeichnung"},
    {qdl::dkRenameFile, "Umbennen Dokument", "Dokumentbezeichnung"},
};

}  // namespace

TfmDokumentenexplorerNewEdit::TfmDokumentenexplorerNewEdit(QWidget* parent)
    : TfmBase(parent) {
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmDokumentenexplorerNewEdit"));
  // Only a holder of pointers: setupUi makes the widgets children of the dialog, which owns them,
  // so the members copied below stay valid after this local object is gone.
  Ui::TfmDokumentenexplorerNewEdit ui;
  ui.setupUi(this);
  paVorlage = ui.paVorlage;
  laVorlage_Cap = ui.laVorlage_Cap;
  edVorlage = ui.edVorlage;
  paDeleteAfterInsert = ui.paDeleteAfterInsert;
  cbDeleteAfterInsert = ui.cbDeleteAfterInsert;
  paBezeichnung = ui.paBezeichnung;
  laBez = ui.laBez;
  edBez = ui.edBez;
  paFileButton = ui.paFileButton;
  sbFile = ui.sbFile;
  paButton = ui.paButton;
  laErrorMessage = ui.laErrorMessage;
  sbSave = ui.sbSave;
  sbAbort = ui.sbAbort;

  connect(edVorlage, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edVorlageButtonClick(); }); });
  connect(sbFile, &QPushButton::clicked, this, [this] { qdl::guarded([this] { sbFileClick(); }); });
  connect(sbSave, &QPushButton::clicked, this, [this] { qdl::guarded([this] { sbSaveClick(); }); });
  connect(sbAbort, &QPushButton::clicked, this,
          [this] { qdl::guarded([this] { sbAbortClick(); }); });
  // Called from the constructor, so it reaches this class's version and not that of a class
  // derived from it. The widget members must be set by then, as it uses them.
  FormCreate();
}

TfmDokumentenexplorerNewEdit::~TfmDokumentenexplorerNewEdit() { FormDestroy(); }

void TfmDokumentenexplorerNewEdit::FormCreate() {
  // The dialog sets these texts itself by kind.
  if (Translator) {
    Translator->ExcludeControl(this, this);
    Translator->ExcludeControl(this, sbFile);
    Translator->ExcludeControl(this, laBez);
  }
  TfmBase::FormCreate();
  EscapeCloses = true;
  const int message = qdl::kMessageTexts;
  msgNameEmpty_ = translated(QStringLiteral("Die Bezeichnung darf nicht leer sein."), message);
  msgTemplateMissing_ = translated(QStringLiteral("Die Vorlage muss existieren!"), message);
  msgFolderExists_ = translated(QStringLiteral("Dieser Ordner exitiert bereits!"), message);
  msgFileExists_ = translated(QStringLiteral("Diese Datei exitiert bereits!"), message);
  msgFolderNotRenamed_ = translated(QStringLiteral("Der Ordner kann nicht umbenannt werden"), message);
  msgFileNotRenamed_ =
      translated(QStringLiteral("Das Dokument kann nicht umbenannt werden"), message);
  msgNoScanner_ =
      translated(QStringLiteral("Die Twainschnittstelle konnte nicht geöffnet werden!"), message);
  msgNothingScanned_ =
      translated(QStringLiteral("Es wurde noch keine Seite eingescannt."), message);
  msgBadName_ = translated(
      QStringLiteral("Diese Bezeichnung kann nicht als Datei- oder Ordnername dienen."), message);
  msgNotSaved_ =
      translated(QStringLiteral("Das eingescannte Dokument konnte nicht gespeichert werden"), message);
  msgScanFailed_ = translated(QStringLiteral("Das Scannen ist fehlgeschlagen"), message);
}

bool TfmDokumentenexplorerNewEdit::FormKeyDown(QKeyEvent* event) {
  if (TfmBase::FormKeyDown(event)) return true;
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The Enter key of the number pad carries KeypadModifier, which is masked out so that it counts
  // as plain. Shift, Ctrl or Alt with Enter is not taken.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  // Enter in another control is left to that control, for instance a focused button.
  if (!enter || !plain || QApplication::focusWidget() != edBez) return false;
  sbSave->click();
  return true;
}

// Prepares the dialog for one use and clears what an earlier use left: the result, the template,
// the scan and the delete choice. For the rename kinds itemName is the present name of the entry;
// for the creating kinds it is dropped.
void TfmDokumentenexplorerNewEdit::Init(int kind, const QString& targetFolder,
                                        const QString& templateRoot, const QString& itemName,
                                        bool showDeleteOption) {
  QString caption = QStringLiteral("Ordner - Dokument verwalten");
  QString label = QStringLiteral("Dokumentbezeichnung");
  for (const KindTexts& texts : kKindTexts)
    if (texts.kind == kind) {
      caption = QString::fromUtf8(texts.caption);
      label = QString::fromUtf8(texts.label);
    }
  setWindowTitle(translated(caption, qdl::kFormTexts));
  laBez->setText(translated(label, qdl::kFormTexts));
  sbFile->setText(translated(kind == qdl::dkScan ? QStringLiteral("Scannen") : QStringLiteral("Datei"),
                             qdl::kFormTexts));

  cbDeleteAfterInsert->setChecked(false);
  cbDeleteAfterInsert->setVisible(showDeleteOption);
  // The box can be used only when a document is made from a file, and showDeleteOption must be set
  // as well for it to appear.
  cbDeleteAfterInsert->setEnabled(kind == qdl::dkNewFromFile);
  paVorlage->setVisible(kind == qdl::dkNewFromTemplate);
  paFileButton->setVisible(kind == qdl::dkNewFromFile || kind == qdl::dkScan);
  paDeleteAfterInsert->setVisible(kind == qdl::dkNewFromFile);

  Kind = kind;
  TargetFolder = qdl::withFinalSlash(targetFolder);
  TemplateRoot = templateRoot;
  ResultFile.clear();
  SourceFile = itemName;
  Extension = qdl::fileExtension(itemName);
  if (kind == qdl::dkRenameFile) {
    // The name is edited without its extension, which sbSaveClick appends again: "letter.pdf"
    // shows "letter" and keeps ".pdf" in Extension.
    edBez->setText(qdl::removeExtension(itemName, Extension));
  } else if (kind == qdl::dkRenameFolder) {
    edBez->setText(qdl::withoutFinalSlash(itemName));
    // A folder name is edited whole. For "2020.old" an extension kept here would be a part of the
    // name that is also in the edit field.
    Extension.clear();
  } else if (kind >= qdl::dkNewFolder && kind <= qdl::dkScan) {
    edBez->clear();
    SourceFile.clear();
    Extension.clear();
  }
  edVorlage->clear();
  // A null image is how sbSaveClick knows that no page was scanned in this use.
  ScannedImage = QImage();
}

int TfmDokumentenexplorerNewEdit::ShowModal() {
  // Set before the loop runs, so closing the window without going through Finish counts as
  // cancelled.
  ModalResult = qdl::mrCancel;
  modalLoop_.Run(*this);
  return ModalResult;
}

void TfmDokumentenexplorerNewEdit::Finish(int result) {
  ModalResult = result;
  close();
}

void TfmDokumentenexplorerNewEdit::edVorlageButtonClick() {
  const QString current = edVorlage->text();
  // The chooser opens at the template already entered if it still exists, otherwise at the
  // template root.
  const QString start = !current.isEmpty() && QFileInfo::exists(current) ? current : TemplateRoot;
  const QString chosen = qdl::chooseDocumentFile(qdl::DocumentChoice::Template, this, start);
  if (chosen.isEmpty()) return;
  edVorlage->setText(chosen);
  Extension = qdl::fileExtension(chosen);
}

// The button has two uses, by kind: it picks the source file or scans a page. Neither writes to
// the target folder; that waits for sbSaveClick.
void TfmDokumentenexplorerNewEdit::sbFileClick() {
  if (Kind == qdl::dkNewFromFile) {
    // The dialog starts in the object's folder, not in the program's working folder.
    const QString chosen =
        qdl::chooseDocumentFile(qdl::DocumentChoice::SourceFile, this, TargetFolder);
    if (chosen.isEmpty()) return;
    SourceFile = chosen;
    Extension = qdl::fileExtension(chosen);
    edBez->setText(qdl::removeExtension(QFileInfo(chosen).fileName(), Extension));
    // The return value is not used. The call is there for its message in case the name taken from
    // the file is blank.
    CheckInput();
  } else if (Kind == qdl::dkScan) {
    const scan::Acquired page = scan::acquirePage(this);
    // After a captured page or a missing scanner interface the dialog stays open. A failed or
    // cancelled scan closes it with the cancel result. A second captured page replaces the first.
    switch (page.Result) {
      case scan::AcquireResult::Unavailable:
        showError(msgNoScanner_);
        break;
      case scan::AcquireResult::Captured:
        ScannedImage = page.Image;
        break;
      case scan::AcquireResult::Failed:
        showError(msgScanFailed_ + QStringLiteral(": ") + page.Error);
        sbAbortClick();
        break;
      case scan::AcquireResult::Cancelled:
        sbAbortClick();
        break;
    }
  }
}

// Stops at the first problem, puts the focus on the field concerned and shows one message. The
// name is tested before the template.
bool TfmDokumentenexplorerNewEdit::CheckInput() {
  if (edBez->text().trimmed().isEmpty()) {
    edBez->setFocus();
    showError(msgNameEmpty_);
    return false;
  }
  // isVisibleTo asks whether the panel would show once the dialog does, so the answer follows what
  // Init set even while the dialog itself is hidden.
  if (paVorlage->isVisibleTo(this)) {
    const QString templateFile = edVorlage->text();
    if (templateFile.isEmpty() || !QFileInfo(templateFile).isFile()) {
      edVorlage->setFocus();
      showError(msgTemplateMissing_);
      return false;
    }
    // Taken again from the field, because a path typed by hand does not pass through
    // edVorlageButtonClick.
    Extension = qdl::fileExtension(templateFile);
  }
  return true;
}

QString TfmDokumentenexplorerNewEdit::EntryName() {
  const QString name = qdl::safeEntryName(edBez->text());
  // The joined path is valid because Init gave TargetFolder its final slash. The cleaned name must
  // be non-empty and must also stay below that folder.
  if (!name.isEmpty() && qdl::liesInside(TargetFolder, TargetFolder + name)) return name;
  edBez->setFocus();
  showError(msgBadName_);
  return {};
}

// Returns true when the name is taken, after showing the message. The caller then has to return
// without Finish, so the user can type another name.
bool TfmDokumentenexplorerNewEdit::RefuseExisting(const QString& path, const QString& message) {
  // A dangling link counts as taken too: writing through it would land elsewhere.
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return false;
  showError(message);
  edBez->setFocus();
  return true;
}

// Checks the input, turns the name into an entry of TargetFolder and does the file work of the
// kind. Each path that ends in a plain return keeps the dialog open, and Finish closes it.
void TfmDokumentenexplorerNewEdit::sbSaveClick() {
  if (!CheckInput()) return;
  const QString name = EntryName();
  if (name.isEmpty()) return;
  switch (Kind) {
    case qdl::dkNewFolder: {
      const QString target = TargetFolder + name;
      if (RefuseExisting(target, msgFolderExists_)) return;
      QDir().mkpath(target);
      Finish(qdl::mrOk);
      return;
    }
    case qdl::dkNewFromTemplate: {
      // The typed name never decides the type: "Offer" with the template "letter.docx" becomes
      // "Offer.docx".
      const QString target = TargetFolder + name + Extension;
      if (RefuseExisting(target, msgFileExists_)) return;
      ResultFile = target;
      // A template that is a link gives its content, not a second link to the template.
      ShellCopyFile(this, linkFollowed(edVorlage->text()), target, false);
      Finish(qdl::mrOk);
      return;
    }
    case qdl::dkNewFromFile: {
      const QString target = TargetFolder + name + Extension;
      if (RefuseExisting(target, msgFileExists_)) return;
      // The source goes only after a successful copy and with the box checked. The copy reads the
      // file behind a link, while the removal takes the chosen path itself, so for a link only the
      // link is deleted.
      if (ShellCopyFile(this, linkFollowed(SourceFile), target, false) &&
          cbDeleteAfterInsert->isChecked())
        QFile::remove(SourceFile);
      Finish(qdl::mrOk);
      return;
    }
    case qdl::dkScan: {
      if (ScannedImage.isNull()) {
        showError(msgNothingScanned_);
        return;
      }
      const QString target = TargetFolder + name + QStringLiteral(".jpg");
      if (RefuseExisting(target, msgFileExists_)) return;
      QImageWriter writer(target, "jpeg");
      if (!writer.write(ScannedImage)) {
        showError(msgNotSaved_ + QStringLiteral(": ") + writer.errorString());
        // A partly written file would make RefuseExisting reject the same name at the next try.
        // The error text is read before the file is removed.
        QFile::remove(target);
        return;
      }
      Finish(qdl::mrOk);
      return;
    }
    case qdl::dkRenameFolder: {
      const QString old = TargetFolder + qdl::withoutFinalSlash(SourceFile);
      // A folder that has disappeared meanwhile leaves nothing to rename, and the dialog closes
      // with OK.
      if (QFileInfo::exists(old)) {
        const QString target = TargetFolder + name;
        if (RefuseExisting(target, msgFolderExists_)) return;
        if (!ShellRenameFile(this, old, target, false)) showError(msgFolderNotRenamed_);
      }
      Finish(qdl::mrOk);
      return;
    }
    case qdl::dkRenameFile: {
      const QString target = TargetFolder + name + Extension;
      // An unchanged name is refused as well, since the target is then the existing file itself;
      // leaving without a change is done by cancelling.
      if (RefuseExisting(target, msgFileExists_)) return;
      if (!ShellRenameFile(this, TargetFolder + SourceFile, target, false))
        showError(msgFileNotRenamed_);
      Finish(qdl::mrOk);
      return;
    }
    // A kind without its own case closes with OK and touches no file.
    default:
      Finish(qdl::mrOk);
      return;
  }
}

void TfmDokumentenexplorerNewEdit::sbAbortClick() { Finish(qdl::mrCancel); }
