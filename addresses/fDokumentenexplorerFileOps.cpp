// The explorer's operations that copy, move and delete documents: files dropped from the
// desktop, copy, cut and paste, dragging rows onto a folder, deletion into the recycle folder
// and the standard folder.

#include "addresses/fDokumentenexplorer.h"

#include "addresses/uDocumentFolders.h"
#include "base/ReplacingFile.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/ui/fBase.h"
#include "framework/config/uIniCsvItems.h"
#include "framework/ui/ShellServices.h"
#include "platform/grid/GridView.h"
#include "platform/office/uCopyFileStream.h"
#include "platform/office/uDirectoryList.h"
#include "platform/office/uShellFileOps.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

namespace {

// Marks a drag of rows of one explorer frame; the data is the frame's address as text.
const QString kRowDragFormat = QStringLiteral("application/x-quendorlast-document-rows");

// QFileInfo::exists follows links, so a link whose target is gone reports false. The second test
// catches it, and such a name counts as taken when copying and as present when deleting.
bool existsOrDanglingLink(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// Two frames alive in one program have different addresses, so comparing this text tells a frame
// whether dragged rows are its own. The text is only compared and never turned back into a
// pointer.
QString frameTag(const QObject* frame) {
  return QString::number(reinterpret_cast<quintptr>(frame), 16);
}

}  // namespace

// Copies one file and never replaces an entry: an ignored extension, a taken name, an empty source
// or a folder that cannot be created gives false. The tests come before mkpath, so a copy refused
// by them leaves no new folder behind.
bool TfrmDokumentenexplorer::CopyDocument(const QString& source, const QString& target,
                                          bool checkIgnored) {
  if (checkIgnored) {
    // Both the list and the extension are wrapped in semicolons so that only whole entries match.
    // With the list "tmp;bak", the extension "tm" is looked up as ";tm;" and not found in
    // ";tmp;bak;", while "bak" is found. The comparison is case-sensitive.
    QString extension = qdl::fileExtension(target);
    extension.remove(u'.');
    if ((u';' + IgnoredExtensions + u';').contains(u';' + extension + u';')) return false;
  }
  if (existsOrDanglingLink(target)) return false;
  if (source.isEmpty() || !QDir().mkpath(QFileInfo(target).absolutePath())) return false;
  // Nor one that came at the name meanwhile (another seat's).
  return CopyFileStream(source, target, false, qdl::Placing::NewOnly);
}

// Copies dropped files, and the contents of dropped folders, below the node's folder. A name that
// is already taken is skipped without a message; a target outside the root is collected and shown
// at the end. Only sources that were really copied enter the list handed to ReportCopiedFiles,
// because that list decides what may be deleted afterwards.
void TfrmDokumentenexplorer::DropFiles(const QStringList& paths, QTreeWidgetItem* node) {
  if (!node || !Editable) return;
  cxStruktur->setCurrentItem(node);
  // Names are appended to this path without a separator, so it has to end in a slash.
  const QString folder = NodePath(node);
  if (!CheckInsideRoot(folder)) return;
  QStringList copied;
  QStringList folders;
  QStringList refused;
  qdl::InsideFolder insideRoot(DocumentRoot);
  // Each folder the files go to is looked through for a stopped writer's leftovers once.
  const qdl::WriteBatch batch;
  // The total starts with the dropped items and grows as folders are opened. Two files and a
  // folder holding ten files start at 3 and rise to 13: ten steps inside the folder and one for
  // each dropped item.
  int maximum = static_cast<int>(paths.size());
  ShowProgress(QStringLiteral("Kopiere Dateien"), maximum);
  for (const QString& dropped : paths) {
    const QString path = qdl::withoutFinalSlash(dropped);
    const QFileInfo info(path);
    // A dropped link is taken as a file: a link to a folder could lead anywhere, itself included.
    if (info.isDir() && !info.isSymLink()) {
      const QString name = info.fileName();
      QStringList files;
      // The list is complete before the first copy, so files that arrive below the same folder
      // during the loop are not picked up again.
      GetDirectoryListRecursive(files, path + u'/', office::dkFiles, true);
      maximum += static_cast<int>(files.size());
      UpdateProgress(QString(), maximum);
      for (const QString& relative : files) {
        // An entry ending in a slash names a folder. Folders come into being here only through
        // mkpath for a file or link inside them, so an empty one is not recreated.
        if (relative.endsWith(u'/')) continue;
        const QString source = path + u'/' + relative;
        const QString target = folder + name + u'/' + relative;
        // A folder of that name that is a link would take the files elsewhere.
        if (!insideRoot(target)) {
          refused.append(target);
        } else if (QFileInfo(source).isSymLink()) {
          // A link inside the folder stays a link: its target is no part of what was dropped.
          if (!existsOrDanglingLink(target) && QDir().mkpath(QFileInfo(target).absolutePath()) &&
              office::copyLink(source, target))
            copied.append(source);
        } else if (CopyDocument(source, target, false)) {
          copied.append(source);
        }
        StepProgress();
      }
      // Noted even when nothing in it could be copied. Any entry in this list makes the whole tree
      // reload below instead of just the file list.
      folders.append(path);
    } else if (!insideRoot(folder + info.fileName())) {
      refused.append(folder + info.fileName());
    } else if (CopyDocument(path, folder + info.fileName(), false)) {
      copied.append(path);
    }
    StepProgress();
  }
  HideProgress();
  if (!refused.isEmpty())
    qdl::messageDlg(msgOutsideRoot_ + qdl::copiedFilesText(refused), qdl::MsgDlgType::mtError,
                    qdl::mbOK);
  if (!folders.isEmpty()) {
    LoadTree();
    if (!RememberedFolder.isEmpty() && existsOrDanglingLink(RememberedFolder)) GotoDir(RememberedFolder);
  } else if (QTreeWidgetItem* focused = FocusedNode()) {
    LoadFileList(focused);
  }
  ReportCopiedFiles(copied, folders, DeleteAfterInsert);
}

// Shows what was copied and, if asked to, removes the sources. Files that were skipped are not in
// the list, so they stay, and they also keep their folders, because rmdir refuses a folder that
// still has content. Without any copied file the folders are left alone too.
void TfrmDokumentenexplorer::ReportCopiedFiles(const QStringList& files, const QStringList& folders,
                                               bool askToDelete) {
  if (files.isEmpty()) return;
  const QString message = msgCopied_ + QStringLiteral("\n\n") + qdl::copiedFilesText(files);
  if (!askToDelete) {
    qdl::messageDlg(message, qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  if (qdl::messageDlg(message + QStringLiteral("\n\n") + msgAskDelete_,
                      qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) != qdl::mrYes)
    return;
  // A file that cannot be deleted is reported by itself and the loop goes on with the rest.
  for (const QString& file : files)
    if (!DeleteFileOrFolder(file))
      qdl::messageDlg(msgDeleteFilesError_ + QStringLiteral(": ") + file,
                      qdl::MsgDlgType::mtWarning, qdl::mbOK);
  for (const QString& folder : folders) {
    if (!QFileInfo(folder).isDir()) continue;
    QStringList subFolders;
    GetDirectoryListRecursive(subFolders, folder + u'/', office::dkFolders, true);
    // Deepest first; only folders that are empty by now go.
    std::sort(subFolders.begin(), subFolders.end(),
              [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
    for (const QString& sub : subFolders) QDir(folder).rmdir(qdl::withoutFinalSlash(sub));
    QDir().rmdir(folder);
  }
}

bool TfrmDokumentenexplorer::DeleteFileOrFolder(const QString& path) {
  const QString item = qdl::withoutFinalSlash(path);
  if (!existsOrDanglingLink(item)) return false;
  // The desktop's trash: what the user deletes here can be taken back there.
  office::shellDeleteFile(this, item, true);
  // Success is judged by whether the entry is gone, not by what the shell operation reports. An
  // entry that was missing from the start has already returned false above.
  return !existsOrDanglingLink(item);
}

// Moves one entry into the folder Papierkorb below the root and returns true only when that move
// succeeded. Several refusals show their own message, but a missing item returns false silently,
// so callers must look at the result.
bool TfrmDokumentenexplorer::DeleteToRecycle(const QString& path) {
  // Folder rows arrive with a final slash, and QFileInfo::fileName is empty for such a path; the
  // recycle name below needs the real one.
  const QString item = qdl::withoutFinalSlash(path);
  if (item.isEmpty() || !existsOrDanglingLink(item)) return false;
  // With an empty root the recycle path below would be the bare relative name "Papierkorb", which
  // depends on the working folder.
  if (DocumentRoot.trimmed().isEmpty()) {
    qdl::messageDlg(msgInitError_, qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  // The item itself is moved, a link as a link: it has to lie in the root, where it points
  // does not matter.
  if (!qdl::entryLiesInside(DocumentRoot, item)) {
    qdl::messageDlg(msgOutsideRoot_ + item, qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  // Asked only after the checks on the item, so nobody types a password for an item that is
  // refused anyway. The question belongs to the single call: three selected rows ask three times.
  if (!CheckDeletePassword()) return false;
  const QString recycle = DocumentRoot + QStringLiteral("Papierkorb");
  // A recycle folder that is a link would carry deleted items out of the shared tree.
  if (!InsideRoot(recycle)) {
    qdl::messageDlg(msgRecycleOutside_ + recycle, qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  if (!QDir().mkpath(recycle)) {
    qdl::messageDlg(msgRecycleInit_, qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  const QFileInfo info(item);
  // isDir follows links, so a link to a folder needs the second test to be named as the single
  // entry it is. The current time goes into the name as well.
  const QString target =
      recycle + u'/' +
      qdl::recycleName(info.fileName(), info.isDir() && !info.isSymLink(), qdl::currentDateTime());
  // A failed move leaves the item where it is; the caller reports the failure.
  return InsideRoot(target) && ShellMoveFile(this, item, target, true);
}

// An empty DeletePassword switches the question off. Otherwise the entered text must match
// exactly, and anything else ends in the same message and false.
bool TfrmDokumentenexplorer::CheckDeletePassword() {
  if (DeletePassword.isEmpty()) return true;
  if (qdl::shellServices().ShowPasswordPrompt() == DeletePassword) return true;
  qdl::messageDlg(msgWrongPassword_, qdl::MsgDlgType::mtError, qdl::mbOK);
  return false;
}

void TfrmDokumentenexplorer::pmDVLoeschenClick() {
  QTreeWidgetItem* node = FocusedNode();
  if (!node) return;
  if (qdl::messageDlg(msgDeleteFolder_, qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) !=
      qdl::mrYes)
    return;
  if (DeleteToRecycle(NodePath(node)))
    LoadTree();
  else
    qdl::messageDlg(msgDeleteFilesError_, qdl::MsgDlgType::mtError, qdl::mbOK);
}

// Moves the selected rows one after another and stops at the first failure. Rows moved before it
// stay moved, so the views are still refreshed when at least one went.
void TfrmDokumentenexplorer::pmDV_Datei_Anzeige_LoeschenClick() {
  const QStringList selected = SelectedRowPaths();
  if (selected.isEmpty()) return;
  if (qdl::messageDlg(msgDeleteRows_, qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) !=
      qdl::mrYes)
    return;
  bool removed = false;
  bool folderRemoved = false;
  for (const QString& path : selected) {
    // SelectedRowPaths marks folders by a final slash; the mark selects the error text and whether
    // the tree has to be reloaded.
    const bool isFolder = path.endsWith(u'/');
    if (!DeleteToRecycle(path)) {
      qdl::messageDlg(isFolder ? msgDeleteFolderError_ : msgDeleteFilesError_,
                      qdl::MsgDlgType::mtError, qdl::mbOK);
      break;
    }
    removed = true;
    folderRemoved = folderRemoved || isFolder;
  }
  if (!removed) return;
  if (folderRemoved) {
    // The path is taken as text before the reload, so that the folder can be found again in the
    // newly loaded tree.
    const QString remembered = NodePath(FocusedNode());
    LoadTree();
    GotoDir(remembered);
  } else if (QTreeWidgetItem* node = FocusedNode()) {
    LoadFileList(node);
  }
}

// Keeps the selection twice: as a list, which a paste works through, and as one CSV line on the
// system clipboard. An empty selection clears the list but leaves the system clipboard as it was.
void TfrmDokumentenexplorer::CopySelectionToClipboard() {
  ClipboardFiles = SelectedRowPaths();
  if (ClipboardFiles.isEmpty()) return;
  QString line;
  StringsToCsvLine(ClipboardFiles, line);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(line);
}

void TfrmDokumentenexplorer::ActionCopy(int mode) {
  CopySelectionToClipboard();
  ClipboardMode = mode;
  // The line is read back from the clipboard, so InsertFilesOrOrder later compares clipboard text
  // with clipboard text. For a copy it is empty, which rules out a move.
  cutLine_ = mode == qdl::kClipboardMove ? QGuiApplication::clipboard()->text() : QString();
  SetButtonState();
}

void TfrmDokumentenexplorer::ActionPaste() {
  QTreeWidgetItem* node = FocusedNode();
  if (!node) return;
  PasteTarget = NodePath(node);
  InsertFilesOrOrder();
}

// Serves both the paste action and the drop of dragged rows, and takes its folder from
// PasteTarget, which the caller must have set. The list, the mode and cutLine_ are reset at the
// end, so one copy or cut serves a single paste.
void TfrmDokumentenexplorer::InsertFilesOrOrder() {
  const qdl::WaitCursor wait;
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Only what this frame cut itself is moved: entries taken from the clipboard's text (another
  // frame's, or an older line) are copied.
  const bool move = ClipboardMode == qdl::kClipboardMove && !cutLine_.isEmpty() &&
                    (clipboard->text().isEmpty() || clipboard->text() == cutLine_);
  // Cleared only now, because the decision above still needs the clipboard's text.
  clipboard->clear();
  const QString target = qdl::withFinalSlash(PasteTarget);
  bool done = false;
  QStringList refused;
  for (const QString& entry : std::as_const(ClipboardFiles)) {
    const QString source = qdl::withoutFinalSlash(entry);
    const QString name = QFileInfo(source).fileName();
    // A moved entry keeps its name. A copy gets the prefix and a space in front, also in another
    // folder, so a copy pasted beside its original does not meet the original's name.
    const QString destination = target + (move ? name : msgCopyPrefix_ + u' ' + name);
    // Only what lies in the root is moved out of its place; nothing arrives outside it (an
    // existing destination that is a link to a folder would receive the entry).
    if (!InsideRoot(destination)) {
      refused.append(destination);
      continue;
    }
    if (move && !qdl::entryLiesInside(DocumentRoot, source)) {
      refused.append(source);
      continue;
    }
    if (move)
      done = ShellMoveFile(this, source, destination, false);
    else
      done = ShellCopyFile(this, source, destination, false);
  }
  if (!refused.isEmpty())
    qdl::messageDlg(msgOutsideRoot_ + qdl::copiedFilesText(refused), qdl::MsgDlgType::mtError,
                    qdl::mbOK);
  ClipboardFiles.clear();
  // A paste ends the cut.
  ClipboardMode = qdl::kClipboardCopy;
  cutLine_.clear();
  if (done) {
    ShownFolderNode = FocusedNode();
    LoadTree();
    if (!RememberedFolder.isEmpty() && existsOrDanglingLink(RememberedFolder)) GotoDir(RememberedFolder);
  }
  SetButtonState();
}

// Replaces the standard folder by the contents of CurrentFolder. The previous one goes to the
// recycle folder first, so the usual password question applies when there is one.
void TfrmDokumentenexplorer::SaveAsStandard() {
  if (StandardName.isEmpty() || CurrentFolder.isEmpty()) return;
  const QString standard = StandardFolder();
  if (standard.isEmpty() || !CheckInsideRoot(CurrentFolder)) return;
  // The result is not needed: a standard folder that never existed gives false too. What counts is
  // the next test, which stops if the old folder is still there, for instance after a wrong
  // password, so that old and new contents are not mixed.
  DeleteToRecycle(standard);
  if (existsOrDanglingLink(standard) || !QDir().mkpath(standard)) return;
  const QFileInfoList entries = QDir(CurrentFolder).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries)
    if (!entry.fileName().startsWith(u'~'))
      ShellCopyFile(this, entry.filePath(), standard + u'/' + entry.fileName(), false);
}

// This goes to the desktop's trash through DeleteFileOrFolder, not to the recycle folder below the
// root.
void TfrmDokumentenexplorer::DeleteStandard() {
  const QString standard = StandardFolder();
  if (!standard.isEmpty()) DeleteFileOrFolder(standard);
}

// --- dragging ---

void TfrmDokumentenexplorer::StartRowDrag() {
  CopySelectionToClipboard();
  if (ClipboardFiles.isEmpty()) return;
  // A drag is prepared like a cut, with mode and line set, so that a drop on this frame's tree
  // moves the files through InsertFilesOrOrder.
  ClipboardMode = qdl::kClipboardMove;
  cutLine_ = QGuiApplication::clipboard()->text();
  auto* rowData = new QMimeData;
  // The tag is for eventFilter, which accepts rows of its own frame only. The URLs added below let
  // other targets take the same drag as ordinary files.
  rowData->setData(kRowDragFormat, frameTag(this).toLatin1());
  QList<QUrl> urls;
  for (const QString& path : std::as_const(ClipboardFiles)) urls.append(QUrl::fromLocalFile(path));
  rowData->setUrls(urls);
  auto* drag = new QDrag(this);
  drag->setMimeData(rowData);
  // Runs until the drag ends; a drop on the tree is handled by eventFilter meanwhile. The result
  // is not used, as nothing is removed here: the drop handler does the moving. The QDrag owns the
  // mime data.
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// Watches two viewports: the file rows, where a drag begins, and the folder tree, where one ends.
// Returning true keeps the event from the view, false lets the view handle it as usual.
bool TfrmDokumentenexplorer::eventFilter(QObject* watched, QEvent* event) {
  QAbstractItemView* rows = cxDateien ? cxDateien->ActiveView() : nullptr;
  if (rows && watched == rows->viewport()) {
    if (event->type() == QEvent::MouseButtonPress)
      dragStart_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (event->type() == QEvent::MouseMove && Editable) {
      auto* move = static_cast<QMouseEvent*>(event);
      // The distance is the sum of both directions: with a start distance of 10, moving 6 right
      // and 4 down begins the drag. Below that the move stays with the view, so a slightly shaky
      // click still selects.
      if ((move->buttons() & Qt::LeftButton) &&
          (move->position().toPoint() - dragStart_).manhattanLength() >=
              QApplication::startDragDistance()) {
        qdl::guarded([this] { StartRowDrag(); });
        return true;
      }
    }
    return false;
  }
  if (watched != cxStruktur->viewport()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      QTreeWidgetItem* node = cxStruktur->itemAt(drag->position().toPoint());
      const QMimeData* mime = drag->mimeData();
      bool accept = false;
      // Row drags carry URLs as well, so their own format must be tested first; otherwise rows
      // would be treated as files from the desktop.
      if (mime->hasFormat(kRowDragFormat)) {
        // Rows of this frame onto a folder that exists.
        accept = mime->data(kRowDragFormat) == frameTag(this).toLatin1() && node &&
                 QFileInfo(NodePath(node)).isDir();
        // Stored at each accepted move, because the drop of rows does not look up the node again
        // but pastes into the folder kept here.
        if (accept) PasteTarget = NodePath(node);
      } else if (mime->hasUrls() && Editable) {
        accept = std::all_of(mime->urls().cbegin(), mime->urls().cend(),
                             [](const QUrl& url) { return url.isLocalFile(); });
      }
      if (accept)
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QMimeData* mime = drop->mimeData();
      QTreeWidgetItem* node = cxStruktur->itemAt(drop->position().toPoint());
      if (mime->hasFormat(kRowDragFormat)) {
        qdl::guarded([this] { InsertFilesOrOrder(); });
      } else if (mime->hasUrls() && node) {
        QStringList paths;
        for (const QUrl& url : mime->urls())
          if (url.isLocalFile()) paths.append(url.toLocalFile());
        qdl::guarded([&] { DropFiles(paths, node); });
      }
      drop->acceptProposedAction();
      return true;
    }
    default:
      return false;
  }
}
