#include "addresses/MailMergeFiles.h"

#include "addresses/uDocumentFolders.h"
#include "base/uCommon.h"
#include "base/uDataPaths.h"
#include "framework/config/uIniFiles.h"
#include "platform/office/uPrivateFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace qdl {

namespace mailmergefiles {

// "c:\temp", "\\server\share": folders of a Windows installation mean nothing here.
bool isWindowsPath(const QString& path) {
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
  return drive.match(path).hasMatch() || path.startsWith(QLatin1String("\\\\"));
}

}  // namespace mailmergefiles

bool loadMailMergeSettings(MailMergeSettings* settings, QString* error) {
  const QString section = QString::fromLatin1(kMailMergeSection);
  if (!OpenIniFiles()) {
    if (error) *error = QStringLiteral("Kann INI Datei nicht öffnen!");
    return false;
  }
  QString mergeFolder =
      GlobalIniReadString(section, QStringLiteral("Seriendruck-Pfad"), QString()).trimmed();
  settings->TemplateFile =
      LocalIniReadString(section, QStringLiteral("VorlageSeriendruck"), QString());
  QString dataFiles =
      LocalIniReadString(section, QStringLiteral("TempHTMLPath"), QString()).trimmed();
  settings->TemplateKind = LocalIniReadInteger(section, QStringLiteral("ArtVorlage"), 1);
  if (mergeFolder.isEmpty() || mailmergefiles::isWindowsPath(mergeFolder)) {
    // An empty folder would be the root of the file system.
    mergeFolder = withFinalSlash(dataFolder()) + QStringLiteral("Seriendruck/");
    GlobalIniWriteString(section, QStringLiteral("Seriendruck-Pfad"), mergeFolder);
  }
  CloseIniFiles();
  // The data outlives the run: a document opened later, or still open in the word processor
  // across a restart, reads it. So it lies in the private folder every run shares, which no
  // start empties.
  if (dataFiles.isEmpty() || mailmergefiles::isWindowsPath(dataFiles))
    dataFiles = office::sharedPrivateTempFolder();
  settings->MergeFolder = withFinalSlash(mergeFolder);
  settings->DataFolder = withFinalSlash(dataFiles);
  for (const QString& folder : {settings->MergeFolder, settings->DataFolder}) {
    if (folder == u"/" || !QDir().mkpath(folder)) {
      if (error) *error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder);
      return false;
    }
  }
  return true;
}

bool saveMailMergeTemplateKind(int kind) {
  if (!OpenIniFiles()) return false;
  const bool written = LocalIniWriteInteger(QString::fromLatin1(kMailMergeSection),
                                            QStringLiteral("ArtVorlage"), kind);
  return CloseIniFiles() && written;
}

QString mailMergeWorkFolder() {
  const QString settingIni = GetSettingIniFileName();
  const QString folder =
      settingIni.isEmpty() ? iniConfigFolder() : QFileInfo(settingIni).absolutePath();
  return withFinalSlash(folder) + QStringLiteral("Temp_SerienDruck/");
}

QString mailMergeLettersFolder() {
  return withFinalSlash(dataFolder()) + QStringLiteral("Serienbriefe/");
}

QString mailMergeFileName(const QString& name, const QString& extension) {
  QString plain = safeEntryName(MakeValidFileName(name, false));
  if (plain.isEmpty()) plain = QStringLiteral("_");
  return plain + extension;
}

QString freeMailMergeFileName(const QString& folder, const QString& name,
                              const QString& extension) {
  const QString base = safeEntryName(MakeValidFileName(name, false));
  const QString stem = base.isEmpty() ? QStringLiteral("_") : base;
  QString candidate = stem + extension;
  for (int number = 2; QFileInfo::exists(QDir(folder).filePath(candidate)) ||
                       QFileInfo(QDir(folder).filePath(candidate)).isSymLink();
       ++number)
    candidate = QStringLiteral("%1_%2%3").arg(stem).arg(number).arg(extension);
  return candidate;
}

QString mailMergeSampleFile(const MailMergeSettings& settings, const QString& sourceName) {
  return settings.DataFolder + mailMergeFileName(sourceName, QStringLiteral(".html"));
}

}  // namespace qdl
