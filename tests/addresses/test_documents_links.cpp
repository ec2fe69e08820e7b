// Links inside the document folders that lead out of the root: the listing shows them without
// entering them, and no operation reads through them or writes where they point.

#include "addresses/fDokumentenexplorerNewEdit.h"
#include "addresses/uDocumentFolders.h"

#include "tests/addresses/DocumentsTestSupport.h"

#include <QtCore/QDirIterator>
#include <QtGui/QAction>

namespace test_documents_links {

using namespace documents_test;

// Sets a folder with private content beside the document root, plants links to it inside the root
// and runs the frame's operations over them. Two helpers judge the outcome: outsideState describes
// everything in the outside folder, so a comparison before and after shows a change made through a
// link, and keyCopiedIn searches the root for content that was read through one. The snapshot has
// to be taken after the links are planted and before the operation.
class DocumentsLinks : public DocumentsFixture {
 protected:
  // The base set-up comes first because the paths build on temp and root. Both paths end in "/",
  // which outsideState relies on when it cuts the prefix off.
  void SetUp() override {
    DocumentsFixture::SetUp();
    outside = temp.filePath(QStringLiteral("outside")) + u'/';
    writeFile(outside + QStringLiteral("id_rsa"), "SCHLUESSEL");
    writeFile(outside + QStringLiteral("Privat/Tagebuch.txt"), "privat");
    folder = root + QStringLiteral("4711/");
    ASSERT_TRUE(QDir().mkpath(folder));
  }

  // Every entry below the outside folder with its content ("/" for a folder, "->" and the
  // target for a link).
  QStringList outsideState() const {
    QStringList state;
    // System makes Qt list links whose target is missing, and Hidden the dot files. Without the
    // option to follow links, the walk does not enter a linked folder.
    QDirIterator it(outside, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QFileInfo info = it.fileInfo();
      // The question about a link has to come first, since isDir follows links and would report a
      // linked folder as a plain one.
      const QString content = info.isSymLink() ? "->" + info.symLinkTarget()
                              : info.isDir()   ? QStringLiteral("/")
                                               : QString::fromUtf8(readFile(path));
      // The untouched folder gives "Privat/Tagebuch.txt=privat", "Privat=/" and
      // "id_rsa=SCHLUESSEL".
      state << path.mid(outside.size()) + u'=' + content;
    }
    // The iterator promises no order, so two equal states compare equal only when sorted.
    state.sort();
    return state;
  }

  // No file of the object's folder holds the outside's private content.
  bool keyCopiedIn() const {
    // Walks the whole root, so copies in the standard and the recycle folder are found as well.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      it.next();
      // Links are passed over because reading one gives the target's content, and a link kept as a
      // link is allowed.
      if (!it.fileInfo().isSymLink() && readFile(it.filePath()) == "SCHLUESSEL") return true;
    }
    return false;
  }

  QString outside;
  QString folder;
};

// A link to a folder is a row in the grid but no node in the tree. Its path carries no final "/",
// unlike that of Akten, so it is not treated as a folder.
TEST_F(DocumentsLinks, ListingShowsALinkAsARowWithoutEnteringIt) {
  QDir().mkpath(folder + QStringLiteral("Akten"));
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("Privat"), folder + QStringLiteral("raus")));
  ASSERT_TRUE(
      QFile::link(outside + QStringLiteral("id_rsa"), folder + QStringLiteral("Schluessel.txt")));
  TfrmDokumentenexplorer& frame = openFrame();
  // Expanding everything gives each node the chance to load its subfolders, so a linked folder
  // would turn up if it were entered.
  frame.cxStruktur->expandAll();
  EXPECT_EQ(treeNames(topNode()), QStringList{"Akten"});
  EXPECT_EQ(gridCaptions(), (QStringList{"Akten", "raus", "Schluessel"}));
  EXPECT_EQ(gridPaths(),
            (QStringList{folder + "Akten/", folder + "raus", folder + "Schluessel.txt"}));
  // Going there through the tree stops at the object's folder.
  frame.GotoDir(folder + QStringLiteral("raus/"));
  // GotoDir goes as far as the tree reaches and leaves the focus there.
  EXPECT_EQ(frame.NodePath(frame.FocusedNode()), folder);
  // A node that names a folder outside (as a stale one could) lists nothing.
  auto* stray = new QTreeWidgetItem(topNode());
  // A node's folder is read from this column, so filling it is enough to make the node point
  // through the link.
  stray->setText(qdl::tcFullPath, folder + QStringLiteral("raus/"));
  // The loaders are called directly, past the tree that would not have made such a node. The grid
  // held three rows before, so an empty one also shows that old rows are cleared.
  frame.LoadFileList(stray);
  frame.LoadSubFolders(stray);
  EXPECT_TRUE(gridPaths().isEmpty());
  EXPECT_EQ(stray->childCount(), 0);
}

// Each row turns the standard or the recycle folder into a link before the frame opens, performs
// one action and expects a message naming that link. The last row points to a folder that does not
// exist: a link that leads nowhere must be refused too, not taken as a folder still to be made.
TEST_F(DocumentsLinks, StandardOrRecycleFolderLeadingOutIsRefused) {
  writeFile(folder + QStringLiteral("Brief.doc"), "brief");
  // Without a final "/", because the path has to name the link itself, both for making it and in
  // the message.
  const QString standard = root + QStringLiteral("Adressen_Standard");
  const QString recycle = root + QStringLiteral("Papierkorb");
  const struct {
    const char* name;
    QString link;
    QString target;
    bool emptyFolder;  // showing it loads the standard
    // The action after opening. It is empty in the first row, where opening the frame already
    // loads the standard.
    std::function<void(TfrmDokumentenexplorer&)> act;
    QString message;
  } cases[] = {
      {"standard loaded into an empty folder", standard, outside, true,
       [](TfrmDokumentenexplorer&) {},
       "Der Standardordner führt aus der Dokumentenverwaltung hinaus: " + standard},
      {"standard loaded by hand", standard, outside, false,
       [](TfrmDokumentenexplorer& f) { f.pmVStandardLaden->trigger(); },
       "Der Standardordner führt aus der Dokumentenverwaltung hinaus: " + standard},
      {"saved as standard", standard, outside, false,
       [](TfrmDokumentenexplorer& f) { f.pmVAlsStandardabspeichern->trigger(); },
       "Der Standardordner führt aus der Dokumentenverwaltung hinaus: " + standard},
      {"standard deleted", standard, outside, false,
       [](TfrmDokumentenexplorer& f) { f.pmVStandardloeschen->trigger(); },
       "Der Standardordner führt aus der Dokumentenverwaltung hinaus: " + standard},
      {"deleted into a linked recycle folder", recycle, outside, false,
       [this](TfrmDokumentenexplorer& f) { EXPECT_FALSE(f.DeleteToRecycle(folder + "Brief.doc")); },
       "Der Papierkorbordner führt aus der Dokumentenverwaltung hinaus: " + recycle},
      {"deleted into a dangling recycle link", recycle, temp.filePath(QStringLiteral("nowhere")),
       false,
       [this](TfrmDokumentenexplorer& f) { EXPECT_FALSE(f.DeleteToRecycle(folder + "Brief.doc")); },
       "Der Papierkorbordner führt aus der Dokumentenverwaltung hinaus: " + recycle},
  };
  const QStringList before = outsideState();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QFile::link(c.target, c.link));
    // The setting below loads the standard on opening only when the object's folder is empty, so
    // only this row may be without Brief.doc.
    if (c.emptyFolder) QFile::remove(folder + QStringLiteral("Brief.doc"));
    dialogs->messages.clear();
    TfrmDokumentenexplorer& frame = openFrame("StandardBeiLeerLaden=1\n");
    c.act(frame);
    // Only the presence of the message is asked for, so others may be shown beside it.
    EXPECT_TRUE(dialogs->Texts().contains(c.message)) << dialogs->Texts().join(" | ").toStdString();
    EXPECT_EQ(outsideState(), before);
    EXPECT_FALSE(keyCopiedIn());
    EXPECT_TRUE(QFileInfo(c.link).isSymLink());
    // Making the recycle folder through the dangling link would create its target.
    EXPECT_FALSE(present(temp.filePath(QStringLiteral("nowhere"))));
    if (!c.emptyFolder) {
      EXPECT_EQ(readFile(folder + QStringLiteral("Brief.doc")), QByteArray("brief"));
    }
    // Removes the link, not its target. The next row links under the same name, and QFile::link
    // does not replace an existing file.
    ASSERT_TRUE(QFile::remove(c.link));
    writeFile(folder + QStringLiteral("Brief.doc"), "brief");
  }
}

// Copies the standard folder twice: first while the object's Vertraege is a link to the outside,
// then after it has been removed. The first run must leave that folder out, the second must make
// it with the links in it.
TEST_F(DocumentsLinks, LinksInTheStandardFolderAreCopiedAsLinks) {
  const QString standard = root + QStringLiteral("Adressen_Standard/");
  writeFile(standard + QStringLiteral("Checkliste.doc"), "liste");
  QDir().mkpath(standard + QStringLiteral("Vertraege"));
  ASSERT_TRUE(
      QFile::link(outside + QStringLiteral("id_rsa"), standard + QStringLiteral("Schluessel.txt")));
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("id_rsa"),
                          standard + QStringLiteral("Vertraege/Schluessel.txt")));
  // A relative link, to show that its text is copied and not the place it leads to.
  ASSERT_TRUE(QFile::link(QStringLiteral("../Checkliste.doc"),
                          standard + QStringLiteral("Vertraege/Liste.doc")));
  // A folder of the object's that is a link takes nothing in.
  ASSERT_TRUE(
      QFile::link(outside + QStringLiteral("Privat"), folder + QStringLiteral("Vertraege")));
  TfrmDokumentenexplorer& frame = openFrame();
  frame.pmVStandardLaden->trigger();
  EXPECT_EQ(readFile(folder + QStringLiteral("Checkliste.doc")), QByteArray("liste"));
  // A copy that followed the link would leave a plain file here, with an empty link target.
  EXPECT_EQ(QFileInfo(folder + QStringLiteral("Schluessel.txt")).symLinkTarget(),
            outside + QStringLiteral("id_rsa"));
  EXPECT_FALSE(keyCopiedIn());
  EXPECT_TRUE(QDir(outside + QStringLiteral("Privat")).entryList(QDir::Files) ==
              QStringList{"Tagebuch.txt"});

  // Copied as a folder of its own, the links in it keep their text.
  QFile::remove(folder + QStringLiteral("Vertraege"));
  frame.pmVStandardLaden->trigger();
  EXPECT_EQ(QFileInfo(folder + QStringLiteral("Vertraege/Schluessel.txt")).symLinkTarget(),
            outside + QStringLiteral("id_rsa"));
  // The same text "../Checkliste.doc" now starts from the object's Vertraege, so it leads to the
  // object's own copy and no longer to the one in the standard folder.
  EXPECT_EQ(QFileInfo(folder + QStringLiteral("Vertraege/Liste.doc")).symLinkTarget(),
            folder + QStringLiteral("Checkliste.doc"));
  EXPECT_FALSE(keyCopiedIn());
}

// Two folders are dropped at once. Akte is new to the object and is taken in with its link kept as
// a link; Privat meets a link of the same name, so its file would land outside and is refused.
TEST_F(DocumentsLinks, DropsWriteOnlyInsideAndKeepLinksOfADroppedFolder) {
  const QString desktop = temp.filePath(QStringLiteral("desktop/"));
  writeFile(desktop + QStringLiteral("Akte/Brief.doc"), "brief");
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("id_rsa"),
                          desktop + QStringLiteral("Akte/Schluessel.txt")));
  writeFile(desktop + QStringLiteral("Privat/Neu.doc"), "neu");
  // The object has a linked folder of the dropped folder's name.
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("Privat"), folder + QStringLiteral("Privat")));
  TfrmDokumentenexplorer& frame = openFrame();
  const QStringList before = outsideState();
  // Laid ready before the drop, because a question would come up inside the call.
  dialogs->answers = {qdl::mrNo};
  frame.DropFiles({desktop + QStringLiteral("Akte"), desktop + QStringLiteral("Privat")},
                  topNode());
  EXPECT_EQ(outsideState(), before);
  EXPECT_EQ(readFile(folder + QStringLiteral("Akte/Brief.doc")), QByteArray("brief"));
  EXPECT_EQ(QFileInfo(folder + QStringLiteral("Akte/Schluessel.txt")).symLinkTarget(),
            outside + QStringLiteral("id_rsa"));
  EXPECT_FALSE(keyCopiedIn());
  // The message names the path that would have been written, not the dropped file.
  EXPECT_TRUE(dialogs->Texts().contains(
      "Der Pfad führt aus der Dokumentenverwaltung hinaus: " + folder + "Privat/Neu.doc"))
      << dialogs->Texts().join(" | ").toStdString();
  // A refused file must stay at its source.
  EXPECT_TRUE(present(desktop + QStringLiteral("Privat/Neu.doc")));
}

// The check a drop makes for each of its files answers as the single check does, also for a
// file whose folder is made after the first file in it was checked.
TEST_F(DocumentsLinks, TheDropsCheckForManyFilesAnswersAsTheSingleCheck) {
  // Three kinds of link: to a folder outside, to a file outside, and one whose target is missing.
  // The last one's text points into the root, and it still counts as not inside.
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("Privat"), folder + QStringLiteral("Privat")));
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("id_rsa"), folder + QStringLiteral("Key.txt")));
  ASSERT_TRUE(QFile::link(folder + QStringLiteral("fehlt"), folder + QStringLiteral("Tot.txt")));
  writeFile(folder + QStringLiteral("Brief.doc"), "brief");
  // One object answers for all paths below, so what it keeps from an earlier question is in play
  // for the later ones.
  qdl::InsideFolder inside(root);
  // Asks three times: the single check, the object for the first time, and the object again when
  // it can answer from what it has kept.
  const auto check = [&](const QString& path, bool expected) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(qdl::liesInside(root, path), expected);
    EXPECT_EQ(inside(path), expected);
    EXPECT_EQ(inside(path), expected);  // and again, from what it kept
  };
  check(folder + QStringLiteral("Brief.doc"), true);
  check(folder + QStringLiteral("Neu.doc"), true);
  // Nothing on this path exists after 4711 yet. It counts as inside because the part that does
  // exist lies in the root.
  check(folder + QStringLiteral("Neu/Tief/Neu.doc"), true);
  check(folder + QStringLiteral("Key.txt"), false);
  check(folder + QStringLiteral("Tot.txt"), false);
  check(folder + QStringLiteral("Privat/Neu.doc"), false);
  check(folder + QStringLiteral("Privat/Neu/Tief.doc"), false);
  // Two steps up from root/4711 leave the root, so the path is judged after ".." is resolved and
  // not by how it begins.
  check(folder + QStringLiteral("../../outside/Neu.doc"), false);
  // The root does not lie inside itself.
  check(root, false);
  check(root + QStringLiteral("Neu.doc"), true);
  // The folders asked about above now come into being. An answer kept from the time when they were
  // missing must not spoil the next one.
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Neu/Tief")));
  check(folder + QStringLiteral("Neu/Tief/Zweites.doc"), true);
  // Without a root no path counts as inside.
  EXPECT_FALSE(qdl::InsideFolder(QString())(folder + QStringLiteral("Brief.doc")));
}

// A paste into the same folder names the copy "Kopie von " plus the old name. That name is free
// for the link and taken by a planted link for Brief.doc, so one of the two files is pasted and
// the other refused with a message.
TEST_F(DocumentsLinks, PasteCopiesALinkAsALinkAndNeverWritesThroughOne) {
  ASSERT_TRUE(
      QFile::link(outside + QStringLiteral("id_rsa"), folder + QStringLiteral("Schluessel.txt")));
  writeFile(folder + QStringLiteral("Brief.doc"), "brief");
  // A taken copy name that is a link to a folder outside would receive the copy.
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("Privat"),
                          folder + QStringLiteral("Kopie von Brief.doc")));
  TfrmDokumentenexplorer& frame = openFrame();
  const QStringList before = outsideState();
  frame.SelectRows(
      {folder + QStringLiteral("Schluessel.txt"), folder + QStringLiteral("Brief.doc")});
  frame.pmDV_Datei_Anzeige_Kopieren->trigger();
  frame.pmDV_Datei_Anzeige_Einfuegen->trigger();
  EXPECT_EQ(QFileInfo(folder + QStringLiteral("Kopie von Schluessel.txt")).symLinkTarget(),
            outside + QStringLiteral("id_rsa"));
  EXPECT_FALSE(keyCopiedIn());
  EXPECT_EQ(outsideState(), before);
  EXPECT_TRUE(dialogs->Texts().contains(
      "Der Pfad führt aus der Dokumentenverwaltung hinaus: " + folder + "Kopie von Brief.doc"))
      << dialogs->Texts().join(" | ").toStdString();

  // Cut and pasted into a folder, the link moves as a link.
  QDir().mkpath(folder + QStringLiteral("Akten"));
  // Akten was made behind the frame's back, so the tree has to be loaded again before GotoDir can
  // find it.
  frame.LoadTree();
  frame.SelectRows({folder + QStringLiteral("Schluessel.txt")});
  frame.Ausschneiden1->trigger();
  // What was cut must survive the change of folder, since the paste takes it from there.
  frame.GotoDir(folder + QStringLiteral("Akten/"));
  frame.pmDV_Datei_Anzeige_Einfuegen->trigger();
  EXPECT_EQ(QFileInfo(folder + QStringLiteral("Akten/Schluessel.txt")).symLinkTarget(),
            outside + QStringLiteral("id_rsa"));
  // The copy is a link in the new folder and the old one is gone, so the link was moved and its
  // target left alone.
  EXPECT_FALSE(present(folder + QStringLiteral("Schluessel.txt")));
  EXPECT_EQ(outsideState(), before);
}

// Takes one link through a rename and a deletion, then tries to delete two entries that can be
// reached only through another link. The first two work on the link itself; the last two are
// refused.
TEST_F(DocumentsLinks, DeleteAndRenameMoveTheLinkItselfAndNothingOutside) {
  ASSERT_TRUE(
      QFile::link(outside + QStringLiteral("id_rsa"), folder + QStringLiteral("Schluessel.txt")));
  ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("raus")));
  TfrmDokumentenexplorer& frame = openFrame();
  const QStringList before = outsideState();

  // Renamed through the dialog: the link gets the new name, its target stays.
  frame.RunDocumentDialog = [](TfmDokumentenexplorerNewEdit& dialog) {
    dialog.edBez->setText(QStringLiteral("Alter Schluessel"));
    dialog.sbSaveClick();
    return dialog.ModalResult;
  };
  frame.SelectRows({folder + QStringLiteral("Schluessel.txt")});
  // The selected row is the item the dialog renames. Only the base name is typed, and ".txt" is
  // kept.
  frame.ShowDocumentDialog(qdl::dkRenameFile);
  const QString renamed = folder + QStringLiteral("Alter Schluessel.txt");
  EXPECT_EQ(QFileInfo(renamed).symLinkTarget(), outside + QStringLiteral("id_rsa"));

  // Deleted: the link goes to the recycle folder, the file it points to stays where it is.
  EXPECT_TRUE(frame.DeleteToRecycle(renamed));
  // In the recycle folder the name gets "_geloescht_am_" and a time stamp between base name and
  // extension. The moved entry must still be a link with its old target.
  EXPECT_EQ(
      QFileInfo(root +
                QStringLiteral("Papierkorb/Alter Schluessel_geloescht_am_2024_03_05_14_07_09.txt"))
          .symLinkTarget(),
      outside + QStringLiteral("id_rsa"));
  EXPECT_FALSE(present(renamed));

  // What lies behind a link is no entry of the root's and is not deleted.
  dialogs->messages.clear();
  // Both paths begin with the object's folder when read as text, but raus leads outside, so
  // comparing beginnings would not be enough.
  EXPECT_FALSE(frame.DeleteToRecycle(folder + QStringLiteral("raus/id_rsa")));
  EXPECT_FALSE(frame.DeleteToRecycle(folder + QStringLiteral("raus/Privat/")));
  // The whole list is compared, so each refusal gives exactly one message. A folder is named in it
  // without its final "/".
  EXPECT_EQ(dialogs->Texts(),
            (QStringList{
                "Der Pfad führt aus der Dokumentenverwaltung hinaus: " + folder + "raus/id_rsa",
                "Der Pfad führt aus der Dokumentenverwaltung hinaus: " + folder + "raus/Privat"}));
  EXPECT_EQ(outsideState(), before);
  EXPECT_FALSE(keyCopiedIn());
}

}  // namespace test_documents_links
