/*
 * Decides by text and by file system which entries of a document folder are shown, how they are
 * named and whether a path stays within its folder. The listing and naming functions work on
 * strings alone. The containment checks all go through resolvedPath, which follows links and gives
 * an empty path when it cannot, and an empty path counts as outside. They then compare prefixes
 * that end in a slash.
 */
#include "addresses/uDocumentFolders.h"

#include "base/uCommon.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace qdl {

QString joinLockedFolders(const QString& first, const QString& second, const QString& third) {
  QString list = first;
  // An empty first part still gets the separator: "", "B", "" gives ";B;".
  if (!second.isEmpty()) list += u';' + second;
  if (!third.isEmpty()) list += u';' + third;
  // isFolderAllowed looks for name + ";", so without the final ";" the last folder of the list
  // would not be found.
  if (!list.isEmpty() && !list.endsWith(u';')) list += u';';
  return list;
}

bool isFolderAllowed(const QString& entry, const QString& lockedFolders, bool withSpecialRights) {
  if (withSpecialRights) return true;
  QString name = withoutFinalSlash(entry);
  // Only the last part counts: "Akten/Privat/" is looked up as "PRIVAT;".
  name = name.mid(name.lastIndexOf(u'/') + 1);
  return !lockedFolders.toUpper().contains(name.toUpper() + u';');
}

QString fileExtension(const QString& fileName) {
  const QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

bool isListedFile(const QString& fileName, const QString& ignoredExtensions) {
  return isListedFile(fileName, ignoredExtensions.split(u';'));
}

bool isListedFile(const QString& fileName, const QStringList& ignoredExtensions) {
  // A name such as "Brief." has the extension ".", which is empty once the dot is removed, so the
  // file is not listed.
  QString extension = fileExtension(fileName);
  extension.remove(u'.');
  return !extension.isEmpty() && !ignoredExtensions.contains(extension);
}

QString removeExtension(const QString& name, const QString& extension) {
  if (extension.isEmpty()) return name;
  QString result = name;
  result.remove(extension, Qt::CaseInsensitive);
  return result;
}

// "Brief.doc" deleted on 2 March 2024 at 09:05:07 becomes
// "Brief_geloescht_am_2024_03_02_09_05_07.doc". The extension stays last, so the file keeps its
// type.
QString recycleName(const QString& name, bool isFolder, const QDateTime& when) {
  const QString stamp =
      QStringLiteral("_geloescht_am_") + when.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
  if (isFolder) return name + stamp;
  const QString extension = fileExtension(name);
  QString base = name;
  if (!extension.isEmpty()) base.remove(base.indexOf(extension), extension.size());
  return base + stamp + extension;
}

QString copiedFilesText(const QStringList& files) {
  QString text = files.join(QStringLiteral(", "));
  // 997 characters and three dots make exactly 1000.
  if (text.size() > 1000) text = text.left(997) + QStringLiteral("...");
  return text;
}

QString safeEntryName(const QString& text) {
  QString name = MakeValidFileName(text, false);
  name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
  name = name.trimmed();
  // Tested after trimming, because " .. " turns into ".." only then.
  if (name == QLatin1String(".") || name == QLatin1String("..")) return {};
  return name;
}

bool safeGroupPath(const QString& text, QString& path) {
  path.clear();
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return true;
  QStringList parts;
  // Either slash separates; a regular expression, built anew at each call, took a third of the
  // time of opening a document folder.
  for (const QString& part : QString(trimmed).replace(u'\\', u'/').split(u'/')) {
    const QString name = safeEntryName(part);
    // An empty part refuses the whole group, so "/Briefe" and "a//b" both fail. The path was
    // cleared at the start and stays empty then.
    if (name.isEmpty()) return false;
    parts.append(name);
  }
  path = parts.join(u'/');
  return true;
}

namespace {

bool isPresent(const QString& path) {
  const QFileInfo info(path);
  // exists() follows a link and is false for a dangling one; isSymLink() still reports it, so
  // resolvedPath stops there instead of treating the name as free.
  return info.exists() || info.isSymLink();
}

// The path with its longest existing part resolved through its links; empty when that part
// holds a dangling link, which could be made to lead anywhere.
// Asks for the working folder only for a relative path: a call to the system each time.
QString absoluteClean(const QString& path) {
  return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString resolvedPath(const QString& path) {
  QString existing = absoluteClean(path);
  QStringList rest;
  // Walks up to the first part that is present and keeps the names passed. If /data/docs links to
  // /srv/docs and holds no "neu", /data/docs/neu/a.txt gives /srv/docs/neu/a.txt.
  while (!existing.isEmpty() && !isPresent(existing)) {
    const qsizetype slash = existing.lastIndexOf(u'/');
    if (slash < 0) return {};
    rest.prepend(existing.mid(slash + 1));
    // At the root the slash itself is kept, since left(0) would be empty.
    existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
  }
  QString resolved = QFileInfo(existing).canonicalFilePath();
  if (resolved.isEmpty()) return {};
  for (const QString& part : rest) resolved = withFinalSlash(resolved) + part;
  return QDir::cleanPath(resolved);
}

}  // namespace

bool liesInside(const QString& folder, const QString& path) {
  if (folder.isEmpty() || path.isEmpty()) return false;
  const QString base = resolvedPath(folder);
  const QString full = resolvedPath(path);
  if (base.isEmpty() || full.isEmpty()) return false;
  // With the final slash, /a/docs does not take in /a/docs2.
  const QString prefix = withFinalSlash(base);
  // The length test matters when the folder is the root: "/" starts with "/" but is not inside
  // itself.
  return full.startsWith(prefix) && full.size() > prefix.size();
}

InsideFolder::InsideFolder(const QString& folder) {
  // An empty or unresolvable folder leaves prefix_ empty, and each later call then returns false.
  const QString base = folder.isEmpty() ? QString() : resolvedPath(folder);
  if (!base.isEmpty()) prefix_ = withFinalSlash(base);
}

bool InsideFolder::operator()(const QString& path) {
  if (prefix_.isEmpty() || path.isEmpty()) return false;
  QString full;
  const QString clean = absoluteClean(path);
  const qsizetype slash = clean.lastIndexOf(u'/');
  // A path that is present is resolved whole, as it may be a link itself; one directly below the
  // root has no parent worth keeping.
  if (slash <= 0 || isPresent(clean)) {
    full = resolvedPath(clean);
  } else {
    // Not present: resolved as its parent is, with its name after it.
    const QString parent = clean.left(slash);
    // An empty result is kept too, so a parent that cannot be resolved is tried once. Entries last
    // as long as the object; a parent changed meanwhile needs a new one.
    auto known = resolvedParents_.constFind(parent);
    if (known == resolvedParents_.cend()) known = resolvedParents_.insert(parent, resolvedPath(parent));
    if (!known->isEmpty()) full = QDir::cleanPath(withFinalSlash(*known) + clean.mid(slash + 1));
  }
  return !full.isEmpty() && full.startsWith(prefix_) && full.size() > prefix_.size();
}

bool entryLiesInside(const QString& folder, const QString& path) {
  if (folder.isEmpty() || path.isEmpty()) return false;
  const QString entry = absoluteClean(path);
  const qsizetype slash = entry.lastIndexOf(u'/');
  const QString name = entry.mid(slash + 1);
  if (slash <= 0 || name.isEmpty() || name == QLatin1String("..")) return false;
  const QString base = resolvedPath(folder);
  const QString parent = resolvedPath(entry.left(slash));
  if (base.isEmpty() || parent.isEmpty()) return false;
  // Both sides end in a slash, so a parent equal to the folder passes and direct entries count as
  // inside. The folder itself does not, as its parent lies above it.
  return withFinalSlash(parent).startsWith(withFinalSlash(base));
}

QString withoutFinalSlash(const QString& path) {
  QString result = path;
  while (result.size() > 1 && result.endsWith(u'/')) result.chop(1);
  return result;
}

QString withFinalSlash(const QString& path) {
  // An empty path becomes "/", so the callers here rule out an empty path first.
  return path.endsWith(u'/') ? path : path + u'/';
}

}  // namespace qdl
