/*
 * Reserves unique names for files and folders by creating them. One probing loop builds the
 * candidates and leaves the creation to a callback, which opens a new file or makes a folder. The
 * temporary variants first obtain the private folder and then go through the same loop. What was
 * created stays on disk, and its removal is up to the caller.
 */
#include "platform/office/uFileNames.h"

#include "base/uClock.h"
#include "platform/office/uPrivateFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <functional>

namespace {
constexpr int kNumberRange = 0xFFFFF;

QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

bool isPresent(const QString& path) {
  const QFileInfo info(path);
  // exists() follows links and is false for a broken one, which still occupies the name.
  return info.exists() || info.isSymLink();
}

// Probes Prefix + number + Suffix upwards from the time of day until Create makes one; Create
// fails for names in use and for real errors, told apart by whether the name is present.
QString probeNames(const QString& folder, const QString& prefix, const QString& suffix,
                   const std::function<bool(const QString&)>& create) {
  // At 12:00:00.000 this is 43200000 % 0xFFFFF = 208425, so the digits are "32E29" and the next
  // try is "32E2A".
  int number = qdl::currentDateTime().time().msecsSinceStartOfDay() % kNumberRange;
  for (int tried = 0; tried < kNumberRange; ++tried) {
    const QString name =
        prefix + QStringLiteral("%1").arg(number, 5, 16, QLatin1Char('0')).toUpper() + suffix;
    // A slash in prefix or suffix is refused here, and so is an empty folder.
    if (name.contains(u'/') || !office::isInsideFolder(folder, name)) return {};
    const QString path = withSlash(folder) + name;
    if (create(path)) return name;
    // Creation failed though the name is free, as in a missing or read-only folder: further
    // numbers would fail too.
    if (!isPresent(path)) return {};
    number = (number + 1) % kNumberRange;
  }
  return {};
}
}  // namespace

QString MakeUniqueFileName(const QString& Folder, const QString& Prefix, const QString& Extension,
                           bool AddDot, const QString& NamePart) {
  QString extension = Extension;
  // "pdf" becomes ".pdf", while ".pdf" stays as it is.
  if (AddDot && !extension.startsWith(u'.')) extension.prepend(u'.');
  return probeNames(Folder, Prefix + NamePart, extension, [](const QString& path) {
    QFile file(path);
    // The file closes when the lambda returns; the empty file remains and holds the name.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
  });
}

QString MakeTempFileName(const QString& Prefix, const QString& Extension,
                         const QString& SubFolder) {
  QString folder = office::privateTempFolder();
  if (folder.isEmpty()) return {};
  if (!SubFolder.isEmpty()) {
    // Must come before makePrivateFolder, which would create a "../x" outside the private folder.
    if (!office::isInsideFolder(folder, SubFolder)) return {};
    folder = QDir::cleanPath(withSlash(folder) + SubFolder);
    if (!office::makePrivateFolder(folder)) return {};
  }
  const QString extension = Extension.isEmpty() ? QStringLiteral(".tmp") : Extension;
  const QString name = MakeUniqueFileName(folder, Prefix.left(3), extension, true, QString());
  return name.isEmpty() ? QString() : withSlash(folder) + name;
}

namespace office {

QString makeUniqueFolder(const QString& parent, const QString& prefix) {
  const QString name = probeNames(parent, prefix, QString(), [](const QString& path) {
    // mkdir fails when the name exists, which makes it exclusive like O_EXCL.
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  });
  return name.isEmpty() ? QString() : withSlash(parent) + name;
}

QString makeTempFolder(const QString& prefix) {
  const QString folder = privateTempFolder();
  return folder.isEmpty() ? QString() : makeUniqueFolder(folder, prefix);
}

}  // namespace office
