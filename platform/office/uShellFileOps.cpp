/*
 * Copies, moves, renames and trashes files and folders without overwriting a taken name. The three
 * global functions differ only in the Operation they pass to run(), which works out the
 * destination, picks a free name, creates the parent folders and then calls copyTree() or
 * moveTree(). Failures end in fail(), which logs the text and shows a dialog unless silent.
 * Nothing is kept between calls.
 */
#include "platform/office/uShellFileOps.h"

#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "platform/office/uPrivateFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <climits>
#include <unistd.h>

namespace {
enum class Operation { Copy, Move, Rename };

// exists() follows links and reports false for a link whose target is gone. The second test lets
// such a link still be copied or moved, and makes its name count as taken.
bool isExistingPath(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// The target must not exist yet: mkdir() and QFile::copy() both fail on a taken name. The first
// failure ends the walk and leaves the entries already copied in place.
bool copyTree(const QString& source, const QString& target) {
  const QFileInfo info(source);
  // A link is copied as a link: reading through it could take in anything it points to.
  if (info.isSymLink()) return office::copyLink(source, target);
  if (!info.isDir()) return QFile::copy(source, target);
  if (!QDir().mkdir(target)) return false;
  // Without Hidden and System, dot files and dangling links would be missing from the copy, and
  // moveTree() would then delete them along with the source.
  const QFileInfoList entries = QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries)
    if (!copyTree(entry.absoluteFilePath(), target + u'/' + entry.fileName())) return false;
  return true;
}

bool moveTree(const QString& source, const QString& target) {
  if (QFileInfo(source).isDir() && !QFileInfo(source).isSymLink()) {
    if (QDir().rename(source, target)) return true;
    // Another file system: copy, and remove the source only once the copy is complete.
    if (!copyTree(source, target)) {
      // run() passes a destination that was free, so what lies there now comes from this failed
      // copy.
      QDir(target).removeRecursively();
      return false;
    }
    return QDir(source).removeRecursively();
  }
  // QFile::rename would copy a link's target's content where renaming fails.
  if (QFileInfo(source).isSymLink())
    return QDir().rename(source, target) ||
           (office::copyLink(source, target) && QFile::remove(source));
  return QFile::rename(source, target);
}

QString failureText(Operation operation, const QString& source, const QString& target) {
  switch (operation) {
    case Operation::Copy:
      return QStringLiteral("Die Datei %1 konnte nicht nach %2 kopiert werden.")
          .arg(source, target);
    case Operation::Move:
      return QStringLiteral("Die Datei %1 konnte nicht nach %2 verschoben werden.")
          .arg(source, target);
    case Operation::Rename:
      break;
  }
  return QStringLiteral("Die Datei %1 konnte nicht in %2 umbenannt werden.").arg(source, target);
}

// Returns false so that callers can report and leave in one statement.
bool fail(const QString& text, bool silent) {
  qdl::debugLog(QStringLiteral("Dateioperation"), text);
  if (!silent) qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
  return false;
}

bool run(Operation operation, const QString& source, const QString& target, bool silent,
         QString* resultPath) {
  if (source.isEmpty() || target.isEmpty() || !isExistingPath(source))
    return fail(failureText(operation, source, target), silent);
  QString destination = target;
  if (operation == Operation::Rename) {
    // With source /a/x.txt, the target "y.txt" becomes /a/y.txt. A target with a slash is taken as
    // a path.
    if (!target.contains(u'/')) destination = QFileInfo(source).absolutePath() + u'/' + target;
  } else if (QFileInfo(target).isDir()) {
    // Copying /a/x.txt to an existing folder /b gives /b/x.txt. Rename doesn't come here, so a
    // folder of that name counts as taken instead of receiving the source.
    destination = QDir(target).absoluteFilePath(QFileInfo(source).fileName());
  }
  destination = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
  // Both paths are absolute and cleaned, so comparing text is enough. Without this early success,
  // a move onto itself would find its own name taken and turn x.txt into "x (2).txt". A copy goes
  // on and gets exactly that name.
  if (destination == QDir::cleanPath(QFileInfo(source).absoluteFilePath()) &&
      operation != Operation::Copy) {
    if (resultPath) *resultPath = destination;
    return true;
  }
  destination = office::freeTargetName(destination);
  // A folder copied or moved into itself would never end.
  if (office::isInsideFolder(source, destination))
    return fail(failureText(operation, source, destination), silent);
  const bool parentReady = QDir().mkpath(QFileInfo(destination).absolutePath());
  const bool done = parentReady && (operation == Operation::Copy ? copyTree(source, destination)
                                                                 : moveTree(source, destination));
  if (!done) return fail(failureText(operation, source, destination), silent);
  if (resultPath) *resultPath = destination;
  return true;
}
}  // namespace

namespace office {

// "a.tar.gz" becomes "a.tar (2).gz", as only the last suffix counts as extension; ".profile"
// becomes ".profile (2)". Counting starts at 2 and takes the first gap.
QString freeTargetName(const QString& target) {
  if (!isExistingPath(target)) return target;
  const QFileInfo info(target);
  // A folder's or a dot file's whole name is its base.
  const bool hasExtension =
      !info.isDir() && !info.completeBaseName().isEmpty() && !info.suffix().isEmpty();
  const QString base = hasExtension ? info.completeBaseName() : info.fileName();
  const QString extension = hasExtension ? u'.' + info.suffix() : QString();
  QString candidate;
  int n = 2;
  do {
    candidate = info.absolutePath() + u'/' + base + QStringLiteral(" (%1)").arg(n++) + extension;
  } while (isExistingPath(candidate));
  return candidate;
}

bool copyLink(const QString& source, const QString& target) {
  QByteArray text(PATH_MAX, '\0');
  const ssize_t length =
      ::readlink(QFile::encodeName(source).constData(), text.data(), text.size());
  // readlink() cuts long text without an error, so a completely filled buffer may be incomplete
  // and is refused.
  if (length <= 0 || length >= text.size()) return false;
  text.truncate(length);
  // The text is used unchanged, so a relative link is resolved from its new folder. symlink()
  // fails when target exists.
  return ::symlink(text.constData(), QFile::encodeName(target).constData()) == 0;
}

bool shellDeleteFile(QObject* /*ownerWindow*/, const QString& source, bool silent) {
  if (!source.isEmpty() && isExistingPath(source) && QFile::moveToTrash(source)) return true;
  return fail(
      QStringLiteral("Die Datei %1 konnte nicht in den Papierkorb verschoben werden.").arg(source),
      silent);
}

}  // namespace office

bool ShellCopyFile(QObject* /*OwnerWindow*/, const QString& Source, const QString& Target,
                   bool Silent, QString* ResultPath) {
  return run(Operation::Copy, Source, Target, Silent, ResultPath);
}

bool ShellMoveFile(QObject* /*OwnerWindow*/, const QString& Source, const QString& Target,
                   bool Silent, QString* ResultPath) {
  return run(Operation::Move, Source, Target, Silent, ResultPath);
}

bool ShellRenameFile(QObject* /*OwnerWindow*/, const QString& Source, const QString& Target,
                     bool Silent, QString* ResultPath) {
  return run(Operation::Rename, Source, Target, Silent, ResultPath);
}
