// The explorer frame's folder model and views: where an object's folder lies (and where older
// settings put it), which folders and files are shown and how, renaming, the standard folder,
// finding a folder again, and which actions are open when.

#include "addresses/fDokumentenexplorerNewEdit.h"
#include "addresses/uDocumentChoosers.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridPrintLayout.h"

#include "tests/addresses/DocumentsTestSupport.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QToolButton>

namespace test_documents_frame {

using namespace documents_test;

using DocumentsFrame = DocumentsFixture;

// Drives the explorer frame on real folders below a temporary root: a test lays out files and
// settings, opens the frame on the object 4711 and reads back the tree, the grid, the paths and
// the state of the actions. Files and settings have to be in place before the frame opens, because
// opening is what reads them, moves old folders and fills empty ones. In this first case the
// setting adds the group to the path, so root/4711 must be moved, not copied, to
// root/Adressen/4711.
TEST_F(DocumentsFrame, ObjectFolderOfAnOlderSettingMovesIntoItsGroup) {
  writeFile(root + QStringLiteral("4711/Brief.doc"));
  TfrmDokumentenexplorer& frame = openFrame("VerwendenVonGruppeDir=1\n");
  EXPECT_EQ(frame.GetFolderPath(), root + QStringLiteral("Adressen/4711/"));
  EXPECT_TRUE(present(root + QStringLiteral("Adressen/4711/Brief.doc")));
  EXPECT_FALSE(present(root + QStringLiteral("4711")));
}

// Initialize alone has to settle both paths; no object folder is opened. The paths must also reach
// the settings file, otherwise they would exist only in this frame.
TEST_F(DocumentsFrame, EmptySettingsPutTheFoldersBelowTheDataFolderAndWriteThemBack) {
  writeSettings("Pfad_Dokumente=\nPfad_Vorlagen=\n");
  TfrmDokumentenexplorer frame;
  frame.Initialize(QStringLiteral("Adressen_Standard"), QString(), true, QString());
  const QString base = qdl::dataFolder() + QStringLiteral("/Dokumente/");
  // cleanPath takes off a final separator and doubled ones, so only the place is compared and not
  // its spelling.
  EXPECT_EQ(QDir::cleanPath(frame.DocumentRoot), QDir::cleanPath(base + QStringLiteral("Dokumente")));
  EXPECT_EQ(QDir::cleanPath(frame.TemplateRoot), QDir::cleanPath(base + QStringLiteral("Vorlagen")));
  EXPECT_TRUE(QFileInfo(frame.DocumentRoot).isDir());
  // The settings must be open for reading, and are closed again below so that later tests find
  // them as they expect.
  ASSERT_TRUE(OpenIniFiles());
  // The default is empty, so a key that was not written back cannot pass as the document root.
  EXPECT_EQ(GlobalIniReadString(QStringLiteral("Dokumentexplorer"), QStringLiteral("Pfad_Dokumente"), {}),
            frame.DocumentRoot);
  CloseIniFiles();
}

// A folder is locked when its name together with the separator occurs in the list. "Privat"
// therefore locks Privat and leaves XPrivat visible, while "XPrivat" locks both, since it ends in
// "Privat". Entries may be spread over numbered keys. The folder ~temp is missing from every row,
// so special rights do not bring it back.
TEST_F(DocumentsFrame, LockedFoldersAreHiddenUnlessTheOperatorHasSpecialRights) {
  const struct {
    const char* name;
    QByteArray settings;
    bool specialRights;
    QStringList shown;
  } cases[] = {
      {"locked list gets its final separator", "MitSonderrechteGesperrteOrdner=Privat\n", false,
       {"Akten", "XPrivat"}},
      {"substring test: XPrivat locks Privat too", "MitSonderrechteGesperrteOrdner=Intern\n"
                                                   "MitSonderrechteGesperrteOrdner2=XPrivat\n",
       false, {"Akten"}},
      {"special rights show everything", "MitSonderrechteGesperrteOrdner=Privat\n", true,
       {"Akten", "Privat", "XPrivat"}},
  };
  for (const QString& name : QStringList{"Akten", "Privat", "XPrivat", "~temp"})
    QDir().mkpath(root + QStringLiteral("4711/") + name);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openFrame(c.settings, c.specialRights);
    // Tree and grid are filled separately and must hide the same folders.
    EXPECT_EQ(treeNames(topNode()), c.shown);
    EXPECT_EQ(gridCaptions(), c.shown);
  }
}

TEST_F(DocumentsFrame, GridListsFoldersFirstAndLeavesOutTildeBareAndIgnoredFiles) {
  for (const QString& name : QStringList{"~Brief.doc", "ohne", "a.log", "b.LOG", "Brief.doc",
                                         "c.sik", "Zahlung.PDF", "Archiv.tar.gz", "Scan.pdf.PDF"})
    writeFile(root + QStringLiteral("4711/") + name);
  QDir().mkpath(root + QStringLiteral("4711/Zeugnisse"));
  QDir().mkpath(root + QStringLiteral("4711/Akten"));
  // In the first row the captions lose their extension: Archiv.tar.gz becomes "Archiv.tar", and
  // Scan.pdf.PDF becomes "Scan", since its extension is taken out twice whatever the case.
  const struct {
    QByteArray settings;
    QStringList captions;
  } cases[] = {
      // An extension that stands in the name twice goes from the caption everywhere.
      {"", {"Akten", "Zeugnisse", "Archiv.tar", "b", "Brief", "Scan", "Zahlung"}},
      {"DateierweiterungAnzeigen=1\nIgnoriereDateien=gz\n",
       {"Akten", "Zeugnisse", "a.log", "b.LOG", "Brief.doc", "c.sik", "Scan.pdf.PDF",
        "Zahlung.PDF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings.constData());
    openFrame(c.settings);
    EXPECT_EQ(gridCaptions(), c.captions);
  }
  // A folder's path ends in "/", which is how a row for a folder differs from one for a file.
  EXPECT_EQ(gridPaths().first(), root + QStringLiteral("4711/Akten/"));
}

// The type column shows the type's icon on the screen, its meaning as the tip; paper and files,
// which show no icon, read what it stands for.
TEST_F(DocumentsFrame, TheTypeColumnPrintsAndExportsWhatItsIconStandsFor) {
  writeFile(root + QStringLiteral("4711/Zahlung.PDF"));
  writeFile(root + QStringLiteral("4711/Brief.doc"));
  QDir().mkpath(root + QStringLiteral("4711/Akten"));
  openFrame();
  grid::View& view = *explorer->cxDateien;
  const grid::MemoryModel* model = view.MemoryModel();
  ASSERT_EQ(model->rowCount(), 3);
  // This is the column in the model. In the export the same column comes first, so its values are
  // read at index 0 there.
  const int typeColumn = 1;
  QStringList tips;
  for (int r = 0; r < model->rowCount(); ++r) {
    // The cell has no text on the screen; the meaning is found only in the tip.
    EXPECT_EQ(model->data(model->index(r, typeColumn), Qt::DisplayRole).toString(), QString());
    tips << model->data(model->index(r, typeColumn), Qt::ToolTipRole).toString();
  }
  // Folder first, then the files by name. The word for a file is its extension in capitals:
  // Brief.doc gives "DOC-Datei".
  const QStringList types{"Ordner", "DOC-Datei", "PDF-Datei"};
  EXPECT_EQ(tips, types);

  const grid::ExportTable table = grid::collectRows(view);
  // Makes sure that index 0 really is the type column before its values are read.
  ASSERT_EQ(table.Columns.at(0)->objectName(), QStringLiteral("cxDateienDataTyp"));
  QStringList exported;
  for (const grid::ExportRow& row : table.Rows) exported << row.Values.at(0).toString();
  EXPECT_EQ(exported, types);

  // All drawn texts are joined into one string. The bar between them keeps two neighbouring texts
  // from forming a word that was never printed, and the check then asks only whether each type
  // occurs.
  QString printed;
  for (const report::Page& page : grid::buildPrintDocument(view, QStringLiteral("Dokumente")).Pages)
    for (const report::DrawCommand& command : page.Commands) printed += command.Text() + u'|';
  for (const QString& type : types) EXPECT_TRUE(printed.contains(type)) << printed.toStdString();
}

// RenameFolder returns true also when there was nothing to do, and false only for the row whose
// target is taken. In that row both folders keep their files and the frame stays on 4711. The
// separator in "../0815" is replaced, so that rename succeeds as ".._0815" directly below the
// root.
TEST_F(DocumentsFrame, RenameFolderComparesNamesAsTheFileSystemDoes) {
  const struct {
    const char* name;
    QString newKey;
    QStringList before;  // folders below the root besides 4711
    bool result;
    QString folderAfter;
  } cases[] = {
      {"same key does nothing", "4711", {}, true, "4711"},
      {"other case is another name", "4711A", {}, true, "4711A"},
      {"new key renames", "0815", {}, true, "0815"},
      {"existing target is refused, never a free name", "0815", {"0815"}, false, "4711"},
      {"key leading out is refused", "../0815", {}, true, ".._0815"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The root is rebuilt for each row, because a 0815 left by one rename would be an existing
    // target for the next.
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    for (const QString& folder : c.before) writeFile(root + folder + QStringLiteral("/keep.txt"));
    TfrmDokumentenexplorer& frame = openFrame();
    // Written after opening, into the folder the frame is showing, so the file proves that the
    // content moves along.
    writeFile(root + QStringLiteral("4711/Brief.doc"));
    EXPECT_EQ(frame.RenameFolder(QStringLiteral("Adressen"), c.newKey, QString(), QString()), c.result);
    EXPECT_TRUE(present(root + c.folderAfter + QStringLiteral("/Brief.doc")));
    // The frame must follow the rename, or later actions would work on a path that is gone.
    EXPECT_EQ(frame.GetFolderPath(), root + c.folderAfter + u'/');
    for (const QString& folder : c.before) EXPECT_TRUE(present(root + folder + QStringLiteral("/keep.txt")));
  }
}

// OpenFolder replaces separators in a key, but a "/" in the group divides it into real folders:
// "Adressen/Alt" stays two levels. A part that is ".." is refused in either place, and so is a key
// that names a link to the outside.
TEST_F(DocumentsFrame, KeysThatWouldLeaveTheRootStayInsideOrAreRefused) {
  const QString outside = temp.filePath(QStringLiteral("outside"));
  QDir().mkpath(outside);
  QDir().mkpath(root + QStringLiteral("Adressen"));
  ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("Adressen/raus")));
  // The control character is written as two literals on purpose: a hex escape takes in all hex
  // digits that follow, so "11" must start a new one.
  const struct {
    const char* name;
    QString group;
    QString key;
    bool opened;
    QString folder;
  } cases[] = {
      {"parent in the key", "Adressen", "../x", true, ".._x"},
      {"separator in the key", "Adressen", "a/b", true, "a_b"},
      {"dot dot key", "Adressen", "..", false, {}},
      {"control character", "Adressen", "47\x07" "11", true, "4711"},
      {"group of two parts", "Adressen/Alt", "4711", true, "Adressen/Alt/4711"},
      {"dot dot group part", "Adressen/..", "4711", false, {}},
      {"link out of the root", "Adressen", "raus", false, {}},
  };
  writeSettings("VerwendenVonGruppeDir=1\n");
  // One frame is used for all rows. A refused row must therefore also clear the path the row
  // before it had opened.
  TfrmDokumentenexplorer frame;
  frame.Initialize(QStringLiteral("Adressen_Standard"), QString(), true, QString());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs->messages.clear();
    const bool opened = frame.OpenFolder(c.group, c.key, QString());
    EXPECT_EQ(opened, c.opened);
    if (c.opened) {
      // A folder with a "/" counts from the root, as in Adressen/Alt/4711; a single name is looked
      // for below Adressen.
      const QString expected = c.folder.contains(u'/') ? root + c.folder + u'/'
                                                        : root + QStringLiteral("Adressen/") + c.folder + u'/';
      EXPECT_EQ(frame.GetFolderPath(), expected);
      EXPECT_TRUE(QFileInfo(expected).isDir());
    } else {
      EXPECT_TRUE(frame.GetFolderPath().isEmpty());
      EXPECT_EQ(dialogs->messages.size(), 1u);
    }
  }
  EXPECT_TRUE(QDir(outside).isEmpty());
}

// Opening an empty object folder copies the standard folder into it, subfolders included and "~"
// files left out. The tree must already show the copied folder, so the filling has to happen
// before the tree is read.
TEST_F(DocumentsFrame, EmptyFolderIsFilledFromTheStandardFolderWritable) {
  writeFile(root + QStringLiteral("Adressen_Standard/Checkliste.doc"));
  writeFile(root + QStringLiteral("Adressen_Standard/~sperre.doc"));
  QDir().mkpath(root + QStringLiteral("Adressen_Standard/Vertraege"));
  // QFile::copy passes the permissions on, so a read-only original gives a read-only document
  // unless the copy is made writable afterwards.
  QFile::setPermissions(root + QStringLiteral("Adressen_Standard/Checkliste.doc"), QFile::ReadOwner);
  openFrame("StandardBeiLeerLaden=1\n");
  const QString folder = root + QStringLiteral("4711/");
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Checkliste.doc")).permissions() & QFile::WriteOwner);
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Vertraege")).isDir());
  EXPECT_FALSE(present(folder + QStringLiteral("~sperre.doc")));
  EXPECT_EQ(treeNames(topNode()), QStringList{"Vertraege"});
}

// Going to a folder three levels down must open the nodes on the way and fill the grid from the
// last one. LoadTree then keeps the path, not the node, in RememberedFolder, and GotoDir finds the
// folder from that path again.
TEST_F(DocumentsFrame, ReloadFindsTheShownFolderAgain) {
  QDir().mkpath(root + QStringLiteral("4711/Akten/2024/Maerz"));
  writeFile(root + QStringLiteral("4711/Akten/2024/Maerz/Brief.doc"));
  TfrmDokumentenexplorer& frame = openFrame();
  frame.GotoDir(root + QStringLiteral("4711/Akten/2024/Maerz/"));
  // The node is used in the next line, so a null pointer has to end the test here.
  ASSERT_NE(frame.FocusedNode(), nullptr);
  EXPECT_EQ(frame.NodePath(frame.FocusedNode()), root + QStringLiteral("4711/Akten/2024/Maerz/"));
  EXPECT_EQ(gridCaptions(), QStringList{"Brief"});
  frame.LoadTree();
  EXPECT_EQ(frame.RememberedFolder, root + QStringLiteral("4711/Akten/2024/Maerz/"));
  frame.GotoDir(frame.RememberedFolder);
  EXPECT_EQ(frame.NodePath(frame.FocusedNode()), root + QStringLiteral("4711/Akten/2024/Maerz/"));
}

// View mode leaves opening as the one possible action. Copying and deleting take any selection,
// renaming and saving under another name take exactly one file, and mailing takes files only: a
// single folder among them closes it.
TEST_F(DocumentsFrame, ActionsAreOpenOnlyWhenTheyCanDoSomething) {
  writeFile(root + QStringLiteral("4711/Brief.doc"));
  writeFile(root + QStringLiteral("4711/Rechnung.pdf"));
  QDir().mkpath(root + QStringLiteral("4711/Akten"));
  const QString brief = root + QStringLiteral("4711/Brief.doc");
  const QString rechnung = root + QStringLiteral("4711/Rechnung.pdf");
  const QString akten = root + QStringLiteral("4711/Akten/");
  const struct {
    const char* name;
    bool editable;
    QStringList selected;
    bool newItems, open, copyDelete, renameFile, mail;
  } cases[] = {
      {"view mode", false, {brief}, false, true, false, false, false},
      {"nothing selected", true, {}, true, false, false, false, false},
      {"one file", true, {brief}, true, true, true, true, true},
      {"two files", true, {brief, rechnung}, true, true, true, false, true},
      {"a folder", true, {akten}, true, true, true, false, false},
      {"a folder and a file", true, {akten, brief}, true, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument switches between editing and viewing; special rights are on in every row,
    // so they do not explain a difference.
    TfrmDokumentenexplorer& frame = openFrame({}, true, c.editable);
    frame.SelectRows(c.selected);
    EXPECT_EQ(frame.pmDVNewOrder->isEnabled(), c.newItems);
    EXPECT_EQ(frame.pmDV_Datei_NeuerLink->isEnabled(), c.newItems);
    EXPECT_EQ(frame.sbNewFromScanner->isEnabled(), c.newItems);
    EXPECT_EQ(frame.pmDV_Datei_Anzeige_Oeffnen->isEnabled(), c.open);
    EXPECT_EQ(frame.pmDV_Datei_Anzeige_Kopieren->isEnabled(), c.copyDelete);
    EXPECT_EQ(frame.pmDV_Datei_Anzeige_Loeschen->isEnabled(), c.copyDelete);
    EXPECT_EQ(frame.pmDV_Datei_Anzeige_Aendern->isEnabled(), c.renameFile);
    EXPECT_EQ(frame.pmDV_Datei_Speichern_unter->isEnabled(), c.renameFile);
    EXPECT_EQ(frame.pmDV_Datei_SendenanEMailEmpfaenger->isEnabled(), c.mail);
    // Nothing has been copied or cut, so pasting stays closed in every row.
    EXPECT_FALSE(frame.pmDV_Datei_Anzeige_Einfuegen->isEnabled());
  }
}

// The link is called "Verknüpfung mit " plus the target's file name, extension included, and the
// grid then hides the extension as for any file. Opening it has to hand over the target's address,
// not that of the link.
TEST_F(DocumentsFrame, LinkIsNamedAfterItsTargetAndOpensIt) {
  const QString target = temp.filePath(QStringLiteral("elsewhere/Vertrag.pdf"));
  writeFile(target);
  TfrmDokumentenexplorer& frame = openFrame();
  qdl::setDocumentFileChooser([&](qdl::DocumentChoice, QWidget*, const QString&) { return target; });
  frame.pmDV_Datei_NeuerLink->trigger();
  // The chooser refers to a local variable, so it is taken out as soon as it has been used.
  qdl::setDocumentFileChooser({});
  const QString link = root + QStringLiteral("4711/Verknüpfung mit Vertrag.pdf");
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
  EXPECT_EQ(gridCaptions(), QStringList{"Verknüpfung mit Vertrag"});
  // OpenDocument without a path opens the focused row, so the row must be found first.
  ASSERT_TRUE(frame.FocusRow(link));
  frame.OpenDocument();
  ASSERT_EQ(openedUrls.size(), 1);
  EXPECT_EQ(openedUrls.first(), QUrl::fromLocalFile(target));
  // With a path the focused row is not used. A missing file ends in one message.
  frame.OpenDocument(root + QStringLiteral("4711/fehlt.doc"));
  EXPECT_EQ(dialogs->Texts(), QStringList{"Datei konnte nicht gefunden werden."});
}

// The new document takes the extension of the template: "Einladung" from Brief.dotx becomes
// Einladung.dotx. After the dialog the grid must list the file, and it must be opened exactly
// once.
TEST_F(DocumentsFrame, DocumentFromATemplateIsOpenedAfterTheDialog) {
  writeFile(temp.filePath(QStringLiteral("templates/Brief.dotx")));
  TfrmDokumentenexplorer& frame = openFrame();
  frame.TemplateRoot = temp.filePath(QStringLiteral("templates/"));
  // Replaces the modal dialog. The frame goes by the returned ModalResult, so the save has to run
  // before it is read.
  frame.RunDocumentDialog = [&](TfmDokumentenexplorerNewEdit& dialog) {
    EXPECT_EQ(dialog.TargetFolder, root + QStringLiteral("4711/"));
    dialog.edVorlage->setText(temp.filePath(QStringLiteral("templates/Brief.dotx")));
    dialog.edBez->setText(QStringLiteral("Einladung"));
    dialog.sbSaveClick();
    return dialog.ModalResult;
  };
  frame.pmDVNeuesDokument->trigger();
  EXPECT_EQ(gridCaptions(), QStringList{"Einladung"});
  ASSERT_EQ(openedUrls.size(), 1);
  EXPECT_EQ(openedUrls.first(), QUrl::fromLocalFile(root + QStringLiteral("4711/Einladung.dotx")));
}

// The subject is made of the bare file names joined by "; ", while the attachments are full paths
// in the order of the rows.
TEST_F(DocumentsFrame, SelectedFilesAreMailedWithTheirNamesAsSubject) {
  writeFile(root + QStringLiteral("4711/Brief.doc"));
  writeFile(root + QStringLiteral("4711/Rechnung.pdf"));
  TfrmDokumentenexplorer& frame = openFrame();
  QString subject;
  QStringList attachments;
  frame.SendDocumentMail = [&](const QString& s, const QStringList& a) {
    subject = s;
    attachments = a;
    return true;
  };
  const QStringList files{root + QStringLiteral("4711/Brief.doc"), root + QStringLiteral("4711/Rechnung.pdf")};
  frame.SelectRows(files);
  frame.pmDV_Datei_SendenanEMailEmpfaenger->trigger();
  EXPECT_EQ(subject, QStringLiteral("Brief.doc; Rechnung.pdf"));
  EXPECT_EQ(attachments, files);
}

}  // namespace test_documents_frame
