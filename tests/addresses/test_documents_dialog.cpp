// The document dialog: every kind creates or renames what it says and nothing else, existing
// targets and bad names keep it open with their message, and a scanned page becomes a JPEG.

#include "addresses/fDokumentenexplorerNewEdit.h"
#include "addresses/uDocumentChoosers.h"
#include "platform/scan/AcquirePage.h"
#include "platform/scan/ScanDialog.h"

#include "tests/addresses/DocumentsTestSupport.h"

#include <QtGui/QImageReader>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include "framework/ui/uEnhEdit.h"

namespace test_documents_dialog {

using namespace documents_test;

// Plays the document dialog through without a user: a test opens it with Init for one kind, puts
// texts into its boxes, calls the click handlers directly and compares ModalResult, the recorded
// messages and the files on disk. The fixture adds the folder the dialog writes into and a
// templates folder outside the document root. File choosing and scanning are answered by functions
// a test installs beforehand, and TearDown takes them out again. Init comes before the texts are
// set, and the texts come before the save.
class DocumentsDialog : public DocumentsFixture {
 protected:
  // The base set-up runs first, since the paths below are built on root and temp.
  void SetUp() override {
    DocumentsFixture::SetUp();
    // Both paths end in "/" so that the tests can append a name directly.
    folder = root + QStringLiteral("obj/");
    templates = temp.filePath(QStringLiteral("templates")) + u'/';
    QDir().mkpath(folder);
    writeFile(templates + QStringLiteral("Vorlage.dotx"), "template");
  }
  // Empty functions replace the installed ones. A chooser that captured a test's local variables
  // by reference must not be reachable once that test has returned.
  void TearDown() override {
    qdl::setDocumentFileChooser({});
    scan::setScanDialogDriver({});
    DocumentsFixture::TearDown();
  }
  QString folder;
  QString templates;
};

// One save through the dialog. Paths in the lists are relative to the folder; in before, an entry
// ending in "/" is made as a folder and any other is written as a file.
struct DialogCase {
  const char* name;
  int kind;
  QString item;       // the item the dialog is opened on
  QString typed;      // the name typed
  // Put into the template box for every kind; the rename and new-folder rows leave it empty and
  // still expect mrOk.
  QString templateFile;
  QStringList before;  // files (or folders ending in "/") below the folder before saving
  QStringList after;   // what must be there afterwards
  QStringList gone;    // what must not be there afterwards
  QString message;     // the one message shown; empty: none
  int result;          // the modal result: mrOk, or mrNone when the dialog stays open
};

TEST_F(DocumentsDialog, EveryKindDoesItsWorkAndRefusesWhatItMust) {
  // SetUp writes Vorlage.dotx alone, so this path names a file that does not exist.
  const QString missingTemplate = templates + QStringLiteral("fehlt.dotx");
  const QString goodTemplate = templates + QStringLiteral("Vorlage.dotx");
  // The rows fix how a typed name becomes a file name. A rename keeps the old extension as
  // written: "Antwort" over Brief.DOC gives Antwort.DOC. A template lends its own, so "Brief" from
  // Vorlage.dotx gives Brief.dotx. A "/" turns into "_", which makes "../x" the harmless single
  // name ".._x", while ".." has nothing to replace and is refused. Control characters are dropped.
  const DialogCase cases[] = {
      {"rename keeps the extension", qdl::dkRenameFile, "Brief.DOC", "Antwort", {}, {"Brief.DOC"},
       {"Antwort.DOC"}, {"Brief.DOC"}, {}, qdl::mrOk},
      {"rename onto an existing file", qdl::dkRenameFile, "Brief.doc", "Antwort", {},
       {"Brief.doc", "Antwort.doc"}, {"Brief.doc", "Antwort.doc"}, {}, "Diese Datei exitiert bereits!",
       qdl::mrNone},
      {"blank name", qdl::dkNewFolder, {}, "   ", {}, {}, {}, {"   "},
       "Die Bezeichnung darf nicht leer sein.", qdl::mrNone},
      {"new folder", qdl::dkNewFolder, {}, "Rechnungen", {}, {}, {"Rechnungen/"}, {}, {}, qdl::mrOk},
      {"existing folder", qdl::dkNewFolder, {}, "Alt", {}, {"Alt/"}, {"Alt/"}, {},
       "Dieser Ordner exitiert bereits!", qdl::mrNone},
      {"missing template", qdl::dkNewFromTemplate, {}, "Brief", missingTemplate, {}, {}, {"Brief.dotx"},
       "Die Vorlage muss existieren!", qdl::mrNone},
      {"from a template", qdl::dkNewFromTemplate, {}, "Brief", goodTemplate, {}, {"Brief.dotx"}, {},
       {}, qdl::mrOk},
      {"template onto an existing file", qdl::dkNewFromTemplate, {}, "Brief", goodTemplate,
       {"Brief.dotx"}, {"Brief.dotx"}, {}, "Diese Datei exitiert bereits!", qdl::mrNone},
      {"rename folder", qdl::dkRenameFolder, "Alt", "Neu", {}, {"Alt/"}, {"Neu/"}, {"Alt/"}, {},
       qdl::mrOk},
      {"rename folder onto an existing one", qdl::dkRenameFolder, "Alt", "Neu", {}, {"Alt/", "Neu/"},
       {"Alt/", "Neu/"}, {}, "Dieser Ordner exitiert bereits!", qdl::mrNone},
      {"scan without a page", qdl::dkScan, {}, "Scan", {}, {}, {}, {"Scan.jpg"},
       "Es wurde noch keine Seite eingescannt.", qdl::mrNone},
      // names from typing stay inside the folder
      {"separators become part of the name", qdl::dkNewFolder, {}, "../x", {}, {}, {".._x/"}, {}, {},
       qdl::mrOk},
      {"a path becomes one name", qdl::dkNewFolder, {}, "a/b", {}, {}, {"a_b/"}, {"a/"}, {}, qdl::mrOk},
      {"dot dot is refused", qdl::dkNewFolder, {}, "..", {}, {}, {}, {},
       "Diese Bezeichnung kann nicht als Datei- oder Ordnername dienen.", qdl::mrNone},
      {"control characters go", qdl::dkRenameFile, "Brief.doc", "Ant\x01wort\t", {}, {"Brief.doc"},
       {"Antwort.doc"}, {"Brief.doc"}, {}, qdl::mrOk},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from an empty folder. Otherwise the Antwort.doc left by the second row would
    // make the last one, which renames to the same name, end as an existing target.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // The recorder keeps collecting, and the comparison below is exact, so a message from an
    // earlier row would fail this one.
    dialogs->messages.clear();
    for (const QString& entry : c.before) {
      if (entry.endsWith(u'/'))
        QDir().mkpath(folder + entry);
      else
        writeFile(folder + entry, "content");
    }
    // A new dialog for each row keeps the ModalResult of an earlier save from being read as this
    // one's.
    TfmDokumentenexplorerNewEdit dialog;
    dialog.Init(c.kind, folder, templates, c.item, true);
    dialog.edBez->setText(c.typed);
    dialog.edVorlage->setText(c.templateFile);
    dialog.sbSaveClick();
    EXPECT_EQ(dialog.ModalResult, c.result);
    // The whole list is compared: a row without a message expects silence, and a row with one
    // fails on a second message too.
    EXPECT_EQ(dialogs->Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    for (const QString& entry : c.after) EXPECT_TRUE(present(folder + entry)) << entry.toStdString();
    for (const QString& entry : c.gone) EXPECT_FALSE(present(folder + entry)) << entry.toStdString();
    // Nothing arrives outside the folder.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"obj"});
  }
}

// The typed name is that of a link inside the folder whose target is a folder outside the root.
// Refusal means three things here: the dialog stays open, Brief.doc keeps its name and nothing
// turns up behind the link.
TEST_F(DocumentsDialog, NameLeadingOutThroughALinkIsRefused) {
  const QString outside = temp.filePath(QStringLiteral("outside"));
  QDir().mkpath(outside);
  // Without the link the checks below would prove nothing, so the test stops if it cannot be made.
  ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("raus")));
  TfmDokumentenexplorerNewEdit dialog;
  dialog.Init(qdl::dkRenameFile, folder, templates, QStringLiteral("Brief.doc"), true);
  writeFile(folder + QStringLiteral("Brief.doc"));
  dialog.edBez->setText(QStringLiteral("raus"));
  dialog.sbSaveClick();
  EXPECT_EQ(dialog.ModalResult, qdl::mrNone);
  EXPECT_TRUE(present(folder + QStringLiteral("Brief.doc")));
  EXPECT_TRUE(QDir(outside).isEmpty());
}

TEST_F(DocumentsDialog, FileIsTakenInAndItsSourceDeletedOnlyWhenTheCopySucceeded) {
  const QString source = temp.filePath(QStringLiteral("incoming/Rechnung.PDF"));
  const struct {
    const char* name;
    QString target;  // folder the dialog writes into
    bool copied;
  } cases[] = {
      {"copy succeeds", folder, true},
      // a file where the folder should be: the copy fails
      {"copy fails", root + QStringLiteral("blocked/"), false},
  };
  // A plain file takes the name of the second row's target folder, so no file can be created below
  // it.
  writeFile(root + QStringLiteral("blocked"), "a file, not a folder");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew each time, because the first row ends with the source deleted.
    writeFile(source, "pdf");
    // Stands in for the file chooser and also checks that the dialog asks for a source file, not
    // for some other choice.
    qdl::setDocumentFileChooser([&](qdl::DocumentChoice choice, QWidget*, const QString&) {
      EXPECT_EQ(choice, qdl::DocumentChoice::SourceFile);
      return source;
    });
    TfmDokumentenexplorerNewEdit dialog;
    dialog.Init(qdl::dkNewFromFile, c.target, templates, {}, true);
    EXPECT_TRUE(dialog.cbDeleteAfterInsert->isEnabled());
    dialog.sbFileClick();
    // The name box is filled with the chosen file's base name; the extension returns on saving,
    // with its case kept: Rechnung.PDF.
    EXPECT_EQ(dialog.edBez->text(), QStringLiteral("Rechnung"));
    // Ticked after Init, which clears the box.
    dialog.cbDeleteAfterInsert->setChecked(true);
    dialog.sbSaveClick();
    // Both rows expect mrOk, so the result does not tell whether the copy worked. The two checks
    // on the files do: exactly one of copy and source exists afterwards.
    EXPECT_EQ(dialog.ModalResult, qdl::mrOk);
    EXPECT_EQ(present(c.target + QStringLiteral("Rechnung.PDF")), c.copied);
    EXPECT_EQ(present(source), !c.copied);
  }
}

// Runs a real scan against the test backend of SANE. Its configuration is written to a temporary
// folder: dll.conf names the backend to load, test.conf sets up one colour device with a small
// page at 75 dpi.
TEST_F(DocumentsDialog, ScannedTestPageIsSavedAsJpegUnderItsName) {
  QTemporaryDir sane;
  writeFile(sane.filePath(QStringLiteral("dll.conf")), "test\n");
  writeFile(sane.filePath(QStringLiteral("test.conf")),
            "number_of_devices 1\nmode Color\nresolution 75\nbr_x 50\nbr_y 50\n");
  // Must be set before the scan starts, since SANE looks for its configuration there. The variable
  // holds for the whole process, so each scanning test sets its own.
  qputenv("SANE_CONFIG_DIR", QFile::encodeName(sane.path()));
  // Takes the user's place in the scan dialog and starts the scan.
  scan::setScanDialogDriver([](scan::ScanDialog& dialog) { dialog.Scan(); });
  TfmDokumentenexplorerNewEdit dialog;
  dialog.Init(qdl::dkScan, folder, templates, {}, true);
  EXPECT_EQ(dialog.sbFile->text(), QStringLiteral("Scannen"));
  dialog.sbFileClick();
  // Saving without a page is refused, so nothing after this line would mean anything without an
  // image.
  ASSERT_FALSE(dialog.ScannedImage.isNull());
  dialog.edBez->setText(QStringLiteral("Ausweis"));
  dialog.sbSaveClick();
  EXPECT_EQ(dialog.ModalResult, qdl::mrOk);
  // The file is read back from disk. Only format and size are compared, because JPEG is lossy and
  // the pixels need not match.
  QImageReader reader(folder + QStringLiteral("Ausweis.jpg"));
  EXPECT_EQ(reader.format(), QByteArray("jpeg"));
  EXPECT_EQ(reader.size(), dialog.ScannedImage.size());
}

// Here the result comes from the scan button alone, without a save. With no backend listed the
// dialog reports it and stays open; a cancelled scan closes it with mrCancel and no message.
TEST_F(DocumentsDialog, ScannerMissingOrScanCancelled) {
  QTemporaryDir sane;
  const struct {
    const char* name;
    QByteArray dll;
    QString message;
    int result;
  } cases[] = {
      {"no scanner", "", "Die Twainschnittstelle konnte nicht geöffnet werden!", qdl::mrNone},
      {"cancelled", "test\n", {}, qdl::mrCancel},
  };
  scan::setScanDialogDriver([](scan::ScanDialog& dialog) { dialog.sbAbort->click(); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs->messages.clear();
    writeFile(sane.filePath(QStringLiteral("dll.conf")), c.dll);
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(sane.path()));
    TfmDokumentenexplorerNewEdit dialog;
    dialog.Init(qdl::dkScan, folder, templates, {}, true);
    dialog.sbFileClick();
    EXPECT_EQ(dialog.ModalResult, c.result);
    EXPECT_EQ(dialogs->Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_TRUE(dialog.ScannedImage.isNull());
  }
}

// The kinds are given as plain numbers, which pins their values as well as the texts that belong
// to them.
TEST_F(DocumentsDialog, KindSetsCaptionLabelAndParts) {
  const struct {
    int kind;
    const char* caption;
    const char* label;
    bool templatePart, filePart, deletePart;
  } cases[] = {
      {0, "Neuen Ordner anlegen", "Ordnerbezeichnung", false, false, false},
      {1, "Neues Dokument anlegen", "Dokumentbezeichnung", true, false, false},
      {2, "Neues Dokument aus Datei", "Dokumentbezeichnung", false, true, true},
      {3, "Neues Dokument einscannen", "Dokumentbezeichnung", false, true, false},
      {5, "Umbennen Ordner", "Ordnerbezeichnung", false, false, false},
      {6, "Umbennen Dokument", "Dokumentbezeichnung", false, false, false},
      {4, "Ordner - Dokument verwalten", "Dokumentbezeichnung", false, false, false},
  };
  // One dialog serves all rows, so Init also has to hide the parts an earlier kind had shown: the
  // row for kind 3 fails if the delete box of kind 2 stays.
  TfmDokumentenexplorerNewEdit dialog;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    dialog.Init(c.kind, folder, templates, QStringLiteral("Brief.doc"), true);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(dialog.laBez->text(), QString::fromUtf8(c.label));
    // The dialog is never shown, so isVisible would be false for every part; isVisibleTo asks
    // whether the part would show together with the dialog.
    EXPECT_EQ(dialog.paVorlage->isVisibleTo(&dialog), c.templatePart);
    EXPECT_EQ(dialog.paFileButton->isVisibleTo(&dialog), c.filePart);
    EXPECT_EQ(dialog.paDeleteAfterInsert->isVisibleTo(&dialog), c.deletePart);
    EXPECT_FALSE(dialog.cbDeleteAfterInsert->isChecked());
  }
}

}  // namespace test_documents_dialog
