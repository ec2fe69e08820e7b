// The explorer's copy, move and delete operations: the recycle folder's names and failures,
// files and folders dropped from the desktop, the clipboard, the deletion password and the
// standard folder.

#include "addresses/uDocumentFolders.h"

#include "tests/addresses/DocumentsTestSupport.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace test_documents_operations {

using namespace documents_test;

using DocumentsOperations = DocumentsFixture;

// A file's stamp goes between its base name and its extension. A folder, passed with a trailing
// slash, gets it at the end of its name, and its contents move along under their old names.
TEST_F(DocumentsOperations, DeletedItemsGoToTheRecycleFolderWithTheirTimeStamp) {
  writeFile(root + QStringLiteral("4711/Brief.doc"));
  writeFile(root + QStringLiteral("4711/Alt/Notiz.txt"));
  TfrmDokumentenexplorer& frame = openFrame();
  EXPECT_TRUE(frame.DeleteToRecycle(root + QStringLiteral("4711/Brief.doc")));
  EXPECT_TRUE(frame.DeleteToRecycle(root + QStringLiteral("4711/Alt/")));
  const QString recycle = root + QStringLiteral("Papierkorb/");
  EXPECT_TRUE(present(recycle + QStringLiteral("Brief_geloescht_am_2024_03_05_14_07_09.doc")));
  EXPECT_TRUE(present(recycle + QStringLiteral("Alt_geloescht_am_2024_03_05_14_07_09/Notiz.txt")));
  EXPECT_FALSE(present(root + QStringLiteral("4711/Brief.doc")));
  EXPECT_FALSE(present(root + QStringLiteral("4711/Alt")));
}

TEST_F(DocumentsOperations, ItemWhoseRecycleNameIsTooLongStaysAndTheDeleteFails) {
  // 230 characters fit a name; with the stamp they no longer do.
  const QString name = QString(230, u'B') + QStringLiteral(".doc");
  // The name has 230 + 4 = 234 characters. "_geloescht_am_" and the time add 14 + 19 = 33, which
  // makes 267, above the 255 bytes that common file systems allow for one name.
  writeFile(root + QStringLiteral("4711/") + name);
  TfrmDokumentenexplorer& frame = openFrame();
  frame.SelectRows({root + QStringLiteral("4711/") + name});
  // The delete goes through the click handler and not through DeleteToRecycle, because the test
  // also expects the message shown to the user.
  frame.pmDV_Datei_Anzeige_LoeschenClick();
  EXPECT_TRUE(present(root + QStringLiteral("4711/") + name));
  EXPECT_TRUE(dialogs->Texts().contains(QStringLiteral("Beim Löschen der Dateien ist ein Fehler aufgetreten!")));
}

// The two files differ in content, so that an overwritten target would show in the text read back
// and not only in its presence.
TEST_F(DocumentsOperations, DroppedFileWithATakenNameIsNotCopiedNorOfferedForDeletion) {
  writeFile(root + QStringLiteral("4711/Brief.doc"), "ours");
  const QString dropped = temp.filePath(QStringLiteral("desktop/Brief.doc"));
  writeFile(dropped, "theirs");
  TfrmDokumentenexplorer& frame = openFrame();
  frame.DropFiles({dropped}, topNode());
  EXPECT_EQ(readFile(root + QStringLiteral("4711/Brief.doc")), QByteArray("ours"));
  EXPECT_TRUE(present(dropped));
  // No message at all means that neither the report nor the question about deleting the sources
  // came up, since nothing was copied.
  EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(DocumentsOperations, DroppedFolderIsCopiedAndItsSourcesRemovedOnYes) {
  const QString desktop = temp.filePath(QStringLiteral("desktop/Akte"));
  writeFile(desktop + QStringLiteral("/Brief.doc"), "brief");
  writeFile(desktop + QStringLiteral("/2024/Rechnung.pdf"), "rechnung");
  // A link back to the folder itself must not make the walk endless.
  ASSERT_TRUE(QFile::link(desktop, desktop + QStringLiteral("/2024/zurueck")));
  TfrmDokumentenexplorer& frame = openFrame();
  // The answer must be queued before the drop, because the question is asked while DropFiles is
  // still running.
  dialogs->answers = {qdl::mrYes};
  // The top node stands for the folder 4711, so the dropped folder arrives there under its own
  // name and with its subfolders.
  frame.DropFiles({desktop}, topNode());
  EXPECT_EQ(readFile(root + QStringLiteral("4711/Akte/Brief.doc")), QByteArray("brief"));
  EXPECT_EQ(readFile(root + QStringLiteral("4711/Akte/2024/Rechnung.pdf")), QByteArray("rechnung"));
  ASSERT_EQ(dialogs->messages.size(), 1u);
  // The report and the question share one message. Only its start and end are compared, which
  // leaves the list of files between them open.
  EXPECT_TRUE(dialogs->messages[0].text.startsWith(
      QStringLiteral("Die folgenden Dokumente wurde in die Dokumenteverwaltung übernommen:\n\n")));
  EXPECT_TRUE(dialogs->messages[0].text.endsWith(
      QStringLiteral("Sollen die urspünglichen Datei gelöschen werden?")));
  EXPECT_FALSE(present(desktop + QStringLiteral("/Brief.doc")));
  EXPECT_FALSE(present(desktop + QStringLiteral("/2024/Rechnung.pdf")));
  // The folder holding the link is not empty, so it and its parent stay.
  EXPECT_TRUE(present(desktop + QStringLiteral("/2024/zurueck")));
  EXPECT_EQ(treeNames(topNode()), QStringList{"Akte"});
}

TEST_F(DocumentsOperations, ReportOfManyFilesIsCutTo997CharactersAndDots) {
  TfrmDokumentenexplorer& frame = openFrame();
  // Each path has 16 characters and each separator 2. Ten files make 160 + 18 = 178 characters and
  // stay whole; 200 files make 3200 + 398 = 3598 and are cut.
  const struct {
    int files;
    bool cut;
  } cases[] = {{10, false}, {200, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    dialogs->messages.clear();
    QStringList files;
    // The number is padded to four digits so that each path has the same length.
    for (int i = 0; i < c.files; ++i) files << QStringLiteral("/a/Datei%1.doc").arg(QString::number(i).rightJustified(4, u'0'));
    frame.ReportCopiedFiles(files, {}, false);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].type, qdl::MsgDlgType::mtInformation);
    // The list is everything after the first blank line. The limit holds for this part alone,
    // without the introduction: 997 characters and three dots give 1000.
    const QString text = dialogs->messages[0].text.section(QStringLiteral("\n\n"), 1);
    if (c.cut) {
      EXPECT_EQ(text.size(), 1000);
      EXPECT_TRUE(text.endsWith(QStringLiteral("...")));
    } else {
      EXPECT_EQ(text, files.join(QStringLiteral(", ")));
    }
  }
}

TEST_F(DocumentsOperations, PasteCopiesOrMovesAndEndsTheCut) {
  const QString folder = root + QStringLiteral("4711/");
  writeFile(folder + QStringLiteral("Brief.doc"), "brief");
  QDir().mkpath(folder + QStringLiteral("Akten"));
  TfrmDokumentenexplorer& frame = openFrame();
  // copy and paste into the same folder
  frame.SelectRows({folder + QStringLiteral("Brief.doc")});
  frame.pmDV_Datei_Anzeige_Kopieren->trigger();
  EXPECT_EQ(frame.ClipboardMode, qdl::kClipboardCopy);
  // The clipboard holds only the path as text. Whether a paste copies or moves is kept in the
  // frame's ClipboardMode.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), folder + QStringLiteral("Brief.doc"));
  frame.pmDV_Datei_Anzeige_Einfuegen->trigger();
  // A copy gets the prefix "Kopie von ", while the move further down keeps the plain name.
  EXPECT_EQ(readFile(folder + QStringLiteral("Kopie von Brief.doc")), QByteArray("brief"));
  EXPECT_TRUE(present(folder + QStringLiteral("Brief.doc")));
  // cut and paste into the folder Akten
  frame.SelectRows({folder + QStringLiteral("Brief.doc")});
  frame.Ausschneiden1->trigger();
  EXPECT_EQ(frame.ClipboardMode, qdl::kClipboardMove);
  frame.GotoDir(folder + QStringLiteral("Akten/"));
  frame.pmDV_Datei_Anzeige_Einfuegen->trigger();
  EXPECT_TRUE(present(folder + QStringLiteral("Akten/Brief.doc")));
  EXPECT_FALSE(present(folder + QStringLiteral("Brief.doc")));
  // The move ends the cut. If the mode stayed at move, the next paste would take the file out of
  // Akten.
  EXPECT_EQ(frame.ClipboardMode, qdl::kClipboardCopy);
  // the same line again, as another frame would leave it: a copy, not a second move
  QGuiApplication::clipboard()->setText(folder + QStringLiteral("Akten/Brief.doc"));
  frame.GotoDir(folder);
  frame.SetButtonState();
  // trigger() has no effect on a disabled action, so this step also needs paste to be enabled for
  // a text set from outside the frame.
  frame.pmDV_Datei_Anzeige_Einfuegen->trigger();
  EXPECT_TRUE(present(folder + QStringLiteral("Akten/Brief.doc")));
  // "Kopie von Brief.doc" is still there from the first paste, so this copy gets a number, placed
  // before the extension.
  EXPECT_EQ(readFile(folder + QStringLiteral("Kopie von Brief (2).doc")), QByteArray("brief"));
}

TEST_F(DocumentsOperations, DeletionPasswordIsAskedPerRowAndAWrongOneStopsThere) {
  const QString folder = root + QStringLiteral("4711/");
  const QStringList files{folder + QStringLiteral("A.doc"), folder + QStringLiteral("B.doc"),
                          folder + QStringLiteral("C.doc")};
  for (const QString& file : files) writeFile(file);
  // In the second case A.doc is deleted, then "Geheim" fails because upper and lower case count.
  // B.doc and C.doc stay, and the third answer is not used: two prompts, one deletion.
  const struct {
    const char* name;
    std::deque<QString> answers;
    int asked;
    int deleted;
  } cases[] = {
      {"right thrice", {"geheim", "geheim", "geheim"}, 3, 3},
      {"wrong at the second", {"geheim", "Geheim", "geheim"}, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case has deleted some of the files, so each case writes all three again and
    // starts with an empty recycle folder and fresh counters.
    for (const QString& file : files) writeFile(file);
    QDir(root + QStringLiteral("Papierkorb")).removeRecursively();
    dialogs->messages.clear();
    prompt->shown = 0;
    prompt->answers = c.answers;
    TfrmDokumentenexplorer& frame = openFrame("PasswortFuerLoeschen=geheim\n");
    frame.SelectRows(files);
    frame.pmDV_Datei_Anzeige_LoeschenClick();
    EXPECT_EQ(prompt->shown, c.asked);
    int deleted = 0;
    for (const QString& file : files) deleted += present(file) ? 0 : 1;
    EXPECT_EQ(deleted, c.deleted);
    if (c.deleted < 3) {
      // The first message is skipped. After it come exactly two, in this order: the wrong
      // password, then the failed delete.
      EXPECT_EQ(dialogs->Texts().mid(1), (QStringList{"Passwort ist ungültig",
                                                      "Beim Löschen der Dateien ist ein Fehler aufgetreten!"}));
    }
  }
}

TEST_F(DocumentsOperations, SavingAsStandardWithAWrongPasswordKeepsTheOldStandard) {
  writeFile(root + QStringLiteral("Adressen_Standard/Alt.doc"), "alt");
  writeFile(root + QStringLiteral("4711/Neu.doc"), "neu");
  const struct {
    const char* name;
    QString answer;
    QString kept;
    QString missing;
  } cases[] = {
      {"wrong password", "falsch", "Alt.doc", "Neu.doc"},
      {"right password", "geheim", "Neu.doc", "Alt.doc"},
  };
  // The order of the cases matters: the first must leave Alt.doc in place, so that the second can
  // show it being replaced.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompt->answers = {c.answer};
    TfrmDokumentenexplorer& frame = openFrame("PasswortFuerLoeschen=geheim\n");
    frame.pmVAlsStandardabspeichern->trigger();
    EXPECT_TRUE(present(root + QStringLiteral("Adressen_Standard/") + c.kept));
    // A successful save replaces the contents of the standard folder and does not merge them:
    // Alt.doc is gone once Neu.doc is there.
    EXPECT_FALSE(present(root + QStringLiteral("Adressen_Standard/") + c.missing));
  }
}

}  // namespace test_documents_operations
