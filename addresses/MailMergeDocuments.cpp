/*
 * Prepares mail-merge documents on disk and keeps their records in step with the files. Editing
 * writes sample data, finds or makes the .docx, links the two, stores a new file name and then
 * opens the document. Copying gives a duplicated record a file of its own. In both, the record is
 * written only once its file exists, and a failed write removes the new file again.
 */
#include "addresses/MailMergeDocuments.h"

#include "addresses/MailMergeQuery.h"
#include "addresses/uSeriendruck.h"
#include "addresses/uSeriendruck_definition.h"
#include "base/uMessageDialogs.h"
#include "platform/office/DocxDataSource.h"
#include "platform/office/WordConversion.h"
#include "platform/office/uFileNames.h"
#include "platform/office/uShellOpen.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

namespace qdl {

namespace mailmergedocuments {

// Holds the one opener for the whole program; it is empty until setMailMergeOpener fills it, and
// then the system's shell opens the documents.
MailMergeOpener& installedOpener() {
  static MailMergeOpener opener;
  return opener;
}

// Returns false so that callers can report and leave in one statement; error may be null.
bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// A template or document as a new .docx at target; old-format files through LibreOffice.
bool makeFromTemplate(const QString& templateFile, const QString& target, QString* error) {
  QString source = templateFile;
  QString converted;
  if (office::isLegacyWordFile(templateFile)) {
    const QString folder = office::makeTempFolder(QStringLiteral("vor"));
    converted = office::convertToDocx(templateFile, folder, office::kConversionTimeoutMs, error);
    if (converted.isEmpty()) {
      if (!folder.isEmpty()) QDir(folder).removeRecursively();
      return false;
    }
    source = converted;
  }
  const bool made = office::createDocxFromTemplate(source, target, error);
  // The converted file is the source of the step above, so its temporary folder can go only now,
  // whether or not that step succeeded.
  if (!converted.isEmpty()) QDir(QFileInfo(converted).absolutePath()).removeRecursively();
  return made;
}

}  // namespace mailmergedocuments

void setMailMergeOpener(MailMergeOpener opener) {
  mailmergedocuments::installedOpener() = std::move(opener);
}

bool openMailMergeDocument(const QString& path) {
  if (mailmergedocuments::installedOpener()) return mailmergedocuments::installedOpener()(path);
  return office::shellOpenDocument(QUrl::fromLocalFile(path));
}

// Returns an error text, or an empty string on success. The previous sample is deleted first, and
// one that can't be deleted ends the call before the query runs.
QString writeMailMergeSample(const MailMergeSettings& settings, const QString& sourceName,
                             const QString& sql, db::Connection* connection) {
  const QString file = mailMergeSampleFile(settings, sourceName);
  if (QFileInfo::exists(file) && !QFile::remove(file))
    return QStringLiteral("Die Datei %1 kann nicht ersetzt werden.").arg(file);
  MailMergeQuery query(connection);
  return query.ExportHtml(sql, file, 5);
}

// Returns true once the document is linked and its record stored, even if no program could open
// it. False with an empty error text means that no template was chosen, which is no failure to
// report.
bool editMailMergeDocument(TSeriendruck& document, const MailMergeSettings& settings,
                           const std::function<QString(const QString& start)>& chooseTemplate,
                           QString* error) {
  using mailmergedocuments::fail;
  if (!document.FindByID(document.ID))
    return fail(error, QStringLiteral("Das Dokument wurde nicht gefunden."));
  auto source = createRecord<TSeriendruck_definition>(document.Connection());
  if (!source->FindByID(document.SERIENDRUCK_DEFINITION_ID))
    return fail(error, QStringLiteral("Die Datenquelle des Dokuments wurde nicht gefunden."));

  // writeMailMergeSample forms its path from the same two values, so this names the file it
  // writes. Doing this first means that a failing query leaves no new document behind.
  const QString dataFile = mailMergeSampleFile(settings, source->VKey);
  const QString sampleError =
      writeMailMergeSample(settings, source->VKey, source->SQLTEXT, document.Connection());
  if (!sampleError.isEmpty()) return fail(error, sampleError);

  // The stored name is a plain file name; one that would leave the folder is not used.
  const QString stored = document.SERIENDRUCK.trimmed();
  const bool plain = !stored.isEmpty() && mailMergeFileName(stored, QString()) == stored;
  QString fileName = plain ? stored : QString();
  QString path = fileName.isEmpty() ? QString() : settings.MergeFolder + fileName;
  bool newFile = false;
  // A name whose file has disappeared is treated like no name: a new document is made and the
  // record gets its name.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    newFile = true;
    QString templateFile;
    // Kind 2 asks for the template, with the configured one as the start. Any other kind uses the
    // configured file, or a blank document if that file doesn't exist.
    if (settings.TemplateKind == 2) {
      templateFile = chooseTemplate ? chooseTemplate(settings.TemplateFile) : QString();
      if (templateFile.isEmpty()) return fail(error, QString());
    } else if (QFileInfo(settings.TemplateFile).isFile()) {
      templateFile = settings.TemplateFile;
    }
    fileName = freeMailMergeFileName(settings.MergeFolder, document.VKey, QStringLiteral(".docx"));
    path = settings.MergeFolder + fileName;
    const bool made = templateFile.isEmpty()
                          ? office::writeBlankDocx(path, error)
                          : mailmergedocuments::makeFromTemplate(templateFile, path, error);
    if (!made) return false;
  } else if (office::isLegacyWordFile(path)) {
    // The word processor gets a .docx beside the old file, and the record its name.
    const QString folder = office::makeTempFolder(QStringLiteral("doc"));
    const QString converted =
        office::convertToDocx(path, folder, office::kConversionTimeoutMs, error);
    if (converted.isEmpty()) {
      if (!folder.isEmpty()) QDir(folder).removeRecursively();
      return false;
    }
    // The new name is built from the old one without its last suffix: "Brief.2.doc" gives
    // "Brief.2" with ".docx". The old file stays in the folder.
    fileName = freeMailMergeFileName(settings.MergeFolder, QFileInfo(stored).completeBaseName(),
                                     QStringLiteral(".docx"));
    path = settings.MergeFolder + fileName;
    const bool copied = QFile::copy(converted, path);
    // Removed before the result is checked, so the temporary folder goes on both paths.
    QDir(folder).removeRecursively();
    if (!copied)
      return fail(error, QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(path));
    // Marks the converted copy as new, so that the steps below store its name, or delete it if
    // they fail.
    newFile = true;
  }

  if (!office::attachMergeDataSource(path, dataFile, error)) {
    // Only a file made in this call is deleted; a document that was there before stays.
    if (newFile) QFile::remove(path);
    return false;
  }
  if (newFile) {
    document.SERIENDRUCK = fileName;
    document.SetModified(true);
    const TBaseResult code = document.WriteData();
    if (code != TBaseResult::bcOK) {
      QFile::remove(path);
      return fail(
          error,
          QStringLiteral("Das Dokument konnte nicht gespeichert werden: %1").arg(LastErrorText));
    }
  }
  // Without a word processor the document stays where it was made, and the user is told so.
  if (!openMailMergeDocument(path))
    messageDlg(office::noProgramText(path), MsgDlgType::mtWarning, mbOK);
  return true;
}

// Expects a record that is already saved and still names the original's file. Without a usable
// name or an existing file there is nothing to copy, and the result is bcOK with the record
// unchanged.
TBaseResult copyMailMergeDocumentFile(TSeriendruck& copy, const QString& mergeFolder) {
  const QString old = copy.SERIENDRUCK.trimmed();
  if (old.isEmpty() || mailMergeFileName(old, QString()) != old) return TBaseResult::bcOK;
  const QString source = mergeFolder + old;
  if (!QFileInfo(source).isFile()) return TBaseResult::bcOK;
  const QString suffix = QFileInfo(old).suffix();
  const QString fileName =
      mailMergeFileName(copy.VKey, suffix.isEmpty() ? QString() : u'.' + suffix);
  const QString target = mergeFolder + fileName;
  // exists() follows links and is false for one whose target is missing, so links are tested
  // separately.
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
    LastErrorText = QStringLiteral("Die Datei %1 besteht bereits.").arg(target);
    return TBaseResult::bcUnknownError;
  }
  if (!QFile::copy(source, target)) {
    LastErrorText =
        QStringLiteral("Die Datei %1 kann nicht nach %2 kopiert werden.").arg(source, target);
    return TBaseResult::bcUnknownError;
  }
  const int id = copy.ID;
  if (!copy.FindByID(id)) {
    // The target did not exist before this call, so removing it can only hit the copy just made.
    QFile::remove(target);
    LastErrorText = QStringLiteral("Das Dokument wurde nicht gefunden.");
    return TBaseResult::bcUnknownError;
  }
  copy.SERIENDRUCK = fileName;
  copy.SetModified(true);
  const TBaseResult code = copy.WriteData();
  if (code != TBaseResult::bcOK) QFile::remove(target);
  return code;
}

}  // namespace qdl
