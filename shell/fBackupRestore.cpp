/*
 * Saves the program database into a zip archive and restores it from one, with gbak doing the
 * database work. RunBackupDialog and RunRestoreDialog each make a form, call Init and show the
 * form only if Init agrees. A backup goes from the database to a temporary file and from there
 * into the archive; a restore unpacks into a temporary folder and passes the file to
 * restoreDatabase. The connection itself carries the result of a restore: if it is closed
 * afterwards, sbStartClick closes the dialog and RunRestoreDialog ends the program. The folder
 * last used is kept per operator in the local settings.
 */
#include "shell/fBackupRestore.h"

#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/JobRunner.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/office/uFileNames.h"
#include "platform/office/uPrivateFolders.h"
#include "platform/sql/SqlConnection.h"
#include "platform/zip/ZipArchive.h"
#include "shell/uGbak.h"
#include "shell/uShellDialogs.h"
#include "ui_fBackupRestore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

#include <optional>

namespace {
// Names the section in the shared settings file as well as in the user's own one.
const QString kSection = QStringLiteral("Backup");
const QString kFilter = QStringLiteral("Zip-Dateien (*.zip)");
const QString kDialogTitle = QStringLiteral("Name der Sicherungsdatei");

void errorMessage(const QString& text) {
  qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
}
}  // namespace

namespace qdl {

QString defaultArchivePath(const QString& rememberedFolder) {
  // The first folder that exists: the operator's last one, the documents folder, home.
  QString folder;
  for (const QString& candidate :
       {rememberedFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}) {
    // A remembered folder that has since gone, such as one on an unplugged drive, fails this test
    // and the documents folder gets its turn.
    if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
      folder = candidate;
      break;
    }
  }
  if (folder.isEmpty()) folder = QDir::homePath();
  const QString date = currentDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
  // The day in the name gives each day its own archive. A second backup on the same day gets the
  // same name, and DoBackup then asks before overwriting.
  return QDir(folder).filePath(QStringLiteral("Virevovi_%1.zip").arg(date));
}

// A configured name wins over the default, and one of blanks counts as empty. The extension is set
// in both cases, so a configured "db.bak" is offered as "db.zip".
QString offeredArchivePath(const QString& configuredName, const QString& rememberedFolder) {
  const QString name = configuredName.trimmed();
  return changeFileExt(name.isEmpty() ? defaultArchivePath(rememberedFolder) : name,
                       QStringLiteral(".zip"));
}

QString rememberedBackupFolderKey(const QString& operatorName) {
  // Account names become a key of letters, digits and "_" only.
  QString key = QStringLiteral("Ordner_");
  // For example "büro-1" is raised to "BÜRO-1" and gives "Ordner_B_RO_1": the umlaut lies above
  // 127 and the hyphen is neither letter nor digit. Raising the case first makes the spelling at
  // login irrelevant. Changing this rule would orphan the folders already stored.
  for (const QChar c : operatorName.trimmed().toUpper())
    key += c.isLetterOrNumber() && c.unicode() < 128 ? c : u'_';
  return key;
}

}  // namespace qdl

namespace {
const QString& operatorName() { return BaseConfig.OperatorName; }

// The folder the operator last used, from the user's own settings file.
QString rememberedFolder() {
  // Reads from settings files that the caller has opened; Init calls it before its CloseIniFiles.
  // Without a local file the empty result sends defaultArchivePath on to its next candidate.
  if (!qdl::localIniFile()) return {};
  return LocalIniReadString(kSection, qdl::rememberedBackupFolderKey(operatorName()), QString());
}

// Stores the folder without the file name, so that the next default is built there with that day's
// date.
void rememberFolderOf(const QString& archive) {
  const QString folder = QFileInfo(archive).absolutePath();
  // A false from OpenIniFiles is accepted as long as a local settings file is at hand, the same
  // test that Init makes.
  if (!OpenIniFiles() && !qdl::localIniFile()) return;
  LocalIniWriteString(kSection, qdl::rememberedBackupFolderKey(operatorName()), folder);
  CloseIniFiles();
}
}  // namespace

// Codes and Texts are matched by position. A language not in the list, or one without a text, gets
// the first text: "FRA" against "DEU" and "ITA" gives index -1 and so the German one. The
// comparison is case-sensitive.
QString Translate(const QString& Language, const QStringList& Codes, const QStringList& Texts) {
  if (Texts.isEmpty()) return {};
  const qsizetype index = Codes.indexOf(Language);
  return index >= 0 && index < Texts.size() ? Texts.at(index) : Texts.first();
}

// Returns false at the first visible window that is neither the main form nor a popup, tooltip or
// splash screen. Hidden forms do not count, which lets RunRestoreDialog ask while its own dialog
// exists but is not yet shown.
bool OnlyMainFormVisible() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || !widget->isWindow()) continue;
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) continue;
    // The main form is known by its object name alone. If that name changed, the visible main form
    // would count as another window and every restore would be refused.
    if (widget->objectName() == QLatin1String("fmMain")) continue;
    return false;
  }
  return true;
}

TfmBackupRestore::TfmBackupRestore(QWidget* parent)
    : TfmBase(parent), ui_(std::make_unique<Ui::TfmBackupRestore>()) {
  ui_->setupUi(this);
  meInfo = ui_->meInfo;
  Panel1 = ui_->Panel1;
  sbStart = ui_->sbStart;
  Label1 = ui_->Label1;
  edPfad = ui_->edPfad;

  connect(edPfad, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edPfadButtonClick(); }); });
  connect(sbStart, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbStartClick(); }); });
  FormCreate();
  EscapeCloses = true;
}

TfmBackupRestore::~TfmBackupRestore() = default;

// The codes and the two texts must stay in the same order; German comes first and so also serves
// any other language.
QString TfmBackupRestore::tr2(const QString& german, const QString& italian) const {
  return Translate(Language, {QStringLiteral("DEU"), QStringLiteral("ITA")}, {german, italian});
}

void TfmBackupRestore::addInfo(const QString& line) {
  meInfo->appendPlainText(line);
  // The line shows before the next step keeps the thread; the windows' own code waits.
  qdl::runPendingJobEvents();
}

// Must run after construction and before the form is shown, because it sets the language, the
// offered path and the connection. On false the user has already been told the reason and the
// caller must not show the form.
bool TfmBackupRestore::Init(db::Connection* connection, const QString& language) {
  Language = language;
  bool active = true;
  if (OpenIniFiles() || qdl::localIniFile()) {
    edPfad->setText(qdl::offeredArchivePath(
        // The default is the operator's last or own documents folder, which must not become the
        // shared setting of every seat: an empty key stands for it.
        GlobalIniReadString(kSection, QStringLiteral("Dateiname"), QString()),
        rememberedFolder()));
    // Read from the local settings, so one seat can be switched off without touching the others. A
    // missing entry means switched on.
    active = LocalIniReadBool(kSection, QStringLiteral("Active"), true);
    CloseIniFiles();
  } else {
    edPfad->setText(qdl::defaultArchivePath());
  }
  // The message waits until the settings files are closed again, so they are not held open while
  // the user reads it.
  if (!active) {
    errorMessage(tr2(QStringLiteral("Backup/Restore wurde für diesen Client deaktiviert."),
                     QStringLiteral("Il backup/restore è stato deativato su questa macchina.")));
    return false;
  }
  // Borrowed, not owned: the connection has to outlive the form. A null one leaves the path empty
  // and is refused below, which is why DoBackup and DoRestore may use Connection without checking
  // it after a successful Init.
  Connection = connection;
  DatabasePath = connection ? connection->params().database : QString();
  if (DatabasePath.isEmpty()) {
    errorMessage(
        tr2(QStringLiteral("Backup/Restore kann den Datenbankpfad nicht ermitteln!"),
            QStringLiteral("Non è stato possibile di individuare il directory del database.")));
    return false;
  }
  return true;
}

// The texts are set here and not in the constructor because Language and BackupMode are assigned
// between construction and showing.
void TfmBackupRestore::FormShow() {
  TfmBase::FormShow();
  if (BackupMode) {
    SetPlainCaption(tr2(QStringLiteral("Datensicherung (Backup)"), QStringLiteral("Backup")));
    sbStart->setText(tr2(QStringLiteral("&Backup starten"), QStringLiteral("Lanciare &backup")));
  } else {
    SetPlainCaption(tr2(QStringLiteral("Wiederherstellen (Restore)"), QStringLiteral("Restore")));
    sbStart->setText(tr2(QStringLiteral("&Restore Starten"), QStringLiteral("Lanciare &restore")));
  }
  Label1->setText(tr2(QStringLiteral("Name für die Sicherungsdatei"),
                      QStringLiteral("Nome del file di backup")));
}

void TfmBackupRestore::edPfadButtonClick() {
  const QString chosen =
      qdl::chooseFile(this, BackupMode ? qdl::FileDialogKind::Save : qdl::FileDialogKind::Open,
                      kDialogTitle, kFilter, edPfad->text());
  // An empty choice means the chooser was cancelled; the path and the remembered folder then stay
  // as they were. A real choice is remembered at once, even if no backup or restore follows.
  if (chosen.isEmpty()) return;
  edPfad->setText(chosen);
  rememberFolderOf(chosen);
}

void TfmBackupRestore::sbStartClick() {
  // Keeps a second run from being started from this button while the first is at work.
  sbStart->setEnabled(false);
  if (BackupMode) {
    DoBackup();
    sbStart->setEnabled(true);
  } else {
    DoRestore();
    // After the database was replaced the program ends, as the last line says: the dialog
    // closes once the user has read it, and RunRestoreDialog ends the program.
    const bool replaced = Connection && !Connection->isOpen();
    // As long as the connection is still open, as after a declined warning or an archive that was
    // not found, the button comes back for another try.
    sbStart->setEnabled(!replaced);
    if (replaced) {
      qdl::messageDlg(tr2(QStringLiteral("Die Datenbank wurde erfolgreich ersetzt. Das Programm "
                                         "wird jetzt automatisch geschlossen."),
                          QStringLiteral("Il database e stato sovvrascritto con successo. Il "
                                         "programma viene terminato automaticamente.")),
                      qdl::MsgDlgType::mtInformation, qdl::mbOK);
      close();
    }
  }
}

// Checks the name, the folder and an existing archive before anything is written. Then gbak writes
// a temporary file, which is packed into the archive and removed whether or not the packing
// worked. A failure at either step ends in BackupFailed, which tells the user what state the
// archive is in.
void TfmBackupRestore::DoBackup() {
  if (edPfad->text().trimmed().isEmpty()) {
    errorMessage(tr2(QStringLiteral("Der Name der Sicherungsdatei darf nicht leer sein!"),
                     QStringLiteral("Il nome del file di backup non può essere vuoto.")));
    return;
  }
  const QString archive = qdl::changeFileExt(edPfad->text().trimmed(), QStringLiteral(".zip"));
  // Shows the name with its final extension, so that the field names the file the backup really
  // writes.
  edPfad->setText(archive);
  // Said in the user's words before gbak runs for minutes and the zip library fails in English.
  const QFileInfo folder(QFileInfo(archive).absolutePath());
  if (!folder.isDir()) {
    errorMessage(tr2(QStringLiteral("Der Ordner \"%1\" existiert nicht. Bitte wählen Sie einen "
                                    "vorhandenen Ordner für die Sicherungsdatei."),
                     QStringLiteral("La cartella \"%1\" non esiste. Scegliere una cartella "
                                    "esistente per il file di backup."))
                     .arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
    return;
  }
  if (!folder.isWritable()) {
    errorMessage(tr2(QStringLiteral("In den Ordner \"%1\" kann nicht geschrieben werden. Bitte "
                                    "wählen Sie einen anderen Ordner für die Sicherungsdatei."),
                     QStringLiteral("Non è possibile scrivere nella cartella \"%1\". Scegliere "
                                    "un'altra cartella per il file di backup."))
                     .arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
    return;
  }
  // Noted before any work starts, as BackupFailed later needs to know whether there was an older
  // archive to speak of.
  const bool earlier = QFileInfo::exists(archive);
  if (earlier) {
    const int answer = qdl::messageDlg(
        tr2(QStringLiteral("Es existiert schon eine Sicherungsdatei mit diesem Namen. Wollen Sie "
                           "diese Datei überschreiben?"),
            QStringLiteral("Esiste già un file di backup con questo nome. Vuole sovvrascrivere "
                           "questo file?")),
        qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo);
    // The earlier archive stays until the whole new one takes its place in one step: a backup
    // that fails or is stopped leaves it as it was.
    if (answer != qdl::mrYes) return;
  }
  // Cleared only after all checks and the question, so a declined attempt leaves the report of the
  // previous run readable.
  meInfo->clear();
  addInfo(tr2(QStringLiteral("Ein Onlinebackup wird durchgeführt"),
              QStringLiteral("Il backup online viene eseguito")));
  addInfo(tr2(QStringLiteral("Dieser Vorgang könnte einige Zeit in Anspruch nehmen"),
              QStringLiteral("Questa procedura potrebbe durare un paio di minuti")));

  // Lasts until the method returns, by whichever way. It is set after the question above so that
  // the user does not answer under a wait cursor.
  const qdl::WaitCursor waitCursor;
  const QString backupFile = GetTempBackupName(QStringLiteral(".bak"));
  // An empty name means there is no temporary file to write to. Code 5 then stands in for a gbak
  // result, and the failure takes the same path as one that gbak reports, without gbak being run.
  const int code = backupFile.isEmpty() ? 5
                                        : RunGbak(DatabasePath, backupFile, qdl::GbakMode::Backup,
                                                  {}, qdl::gbakLoginOf(Connection->params()));
  // Anything but 0 is a failure. What gbak may have written so far is deleted, since a partial
  // file must not be packed.
  if (code != 0) {
    if (!backupFile.isEmpty()) QFile::remove(backupFile);
    addInfo(GetGbakMessage(code, Language));
    BackupFailed(archive, earlier, code);
    return;
  }

  addInfo(tr2(QStringLiteral("Die erstellte Backupdatei wird nun komprimiert"),
              QStringLiteral("Il file di backup appena creato viene compresso")));
  QString error;
  if (archive::packFile(archive, backupFile, archive::kBackupLevel, &error)) {
    addInfo(tr2(QStringLiteral("Die Sicherungsdatei wurde erfolgreich erstellt!"),
                QStringLiteral("Il file di backup è stato creato con successo")));
    // RunBackupDialog returns this flag. It is set only once the archive is complete, and a later
    // failed run in the same dialog does not take it back, as an archive was made.
    BackupMade = true;
    rememberFolderOf(archive);
  } else {
    addInfo(tr2(QStringLiteral("Beim Komprimieren der Backupdatei ist folgender Fehler "
                               "aufgetreten:\r%1"),
                QStringLiteral("Errore durante la compressione del file di backup:\r%1"))
                .arg(error));
    // With 0 in place of a gbak code the advice falls to the default branch, which points to the
    // packing error reported just above.
    BackupFailed(archive, earlier, 0);
  }
  // Reached after packing, successful or not: the archive holds the data now, or the attempt is
  // over.
  QFile::remove(backupFile);
}

void TfmBackupRestore::BackupFailed(const QString& archive, bool earlier, int gbakCode) {
  // The new archive replaces the earlier one only once it is whole.
  addInfo(earlier ? tr2(QStringLiteral("Die bisherige Sicherungsdatei \"%1\" ist unverändert "
                                       "erhalten."),
                        QStringLiteral("Il file di backup precedente \"%1\" è rimasto invariato."))
                        .arg(QDir::toNativeSeparators(archive))
                  : tr2(QStringLiteral("Es wurde keine Sicherungsdatei angelegt."),
                        QStringLiteral("Non è stato creato nessun file di backup.")));
  // Picks the advice by who can help: none after the user's own stop, the administrator for 1 and
  // 4, another try for 3. All other codes, among them 5 and the 0 of a packing error, refer to the
  // message already in the report.
  switch (gbakCode) {
    case 6:  // the operator's own "Abbrechen": nothing to mend
      break;
    case 1:
    case 4:
      addInfo(tr2(QStringLiteral("Bitte lassen Sie vom Systemadministrator prüfen, ob GBak (aus "
                                 "den Firebird-Werkzeugen) installiert und ausführbar ist, und "
                                 "starten Sie die Sicherung dann noch einmal."),
                  QStringLiteral("Far verificare all'amministratore di sistema che gbak (degli "
                                 "strumenti di Firebird) sia installato ed eseguibile, poi avviare "
                                 "di nuovo il backup.")));
      break;
    case 3:
      addInfo(tr2(QStringLiteral("GBak wurde beendet, bevor die Sicherung vollständig war. Bitte "
                                 "starten Sie die Sicherung noch einmal; bricht sie wieder ab, "
                                 "wenden Sie sich an Ihren Systemadministrator."),
                  QStringLiteral("Gbak è terminato prima che il backup fosse completo. Avviare di "
                                 "nuovo il backup; se si interrompe ancora, rivolgersi "
                                 "all'amministratore di sistema.")));
      break;
    default:  // gbak's message or the packing's reason above
      addInfo(tr2(QStringLiteral("Bitte beheben Sie den oben gemeldeten Fehler (ist ein "
                                 "Datenträger voll, schaffen Sie dort Platz) und starten Sie die "
                                 "Sicherung dann noch einmal."),
                  QStringLiteral("Eliminare la causa dell'errore indicato sopra (se un disco è "
                                 "pieno, liberare spazio) e avviare di nuovo il backup.")));
      break;
  }
}

void TfmBackupRestore::ZipInCompleteZip() {
  errorMessage(tr2(
      QStringLiteral(
          "Die gewählte Datei ist ungültig. Wenn es sich um eine Sicherung auf Disketten "
          "handelt, müssen Sie zuerst die letzte Diskette einlegen!"),
      QStringLiteral("Il file scelto non è valido. Se si tratta di un backup su dischetti, deve "
                     "inseriere per primo l'ultimo dischetto.")));
  // Tells DoRestore that the user already has an explanation, so it leaves out its general line
  // about the failed unpacking.
  Cancelled = true;
}

// Goes from the warning through the checks and the unpacking to restoreDatabase, the one step that
// touches the database. Each return before it leaves the database as it was. The method returns
// nothing; sbStartClick reads the result from the connection.
void TfmBackupRestore::DoRestore() {
  const int answer = qdl::messageDlg(
      tr2(QStringLiteral("Achtung! Die bestehende Datenbank wird mit dem Inhalt der \r\n"
                         "Sicherungsdatei überschrieben. Wollen Sie trotzdem fortfahren?"),
          QStringLiteral("Attenzione! Il database attuale viene sovvrascritto col contenuto del "
                         "file di backup.\rProsseguire?")),
      qdl::MsgDlgType::mtWarning, qdl::mbYes | qdl::mbNo);
  if (answer != qdl::mrYes) return;

  // The dialog can be started more than once. A flag left over from an earlier incomplete archive
  // would suppress the error line of this run.
  Cancelled = false;
  const QString archivePath = edPfad->text().trimmed();
  if (archivePath.isEmpty()) {
    errorMessage(tr2(QStringLiteral("Der Name der Sicherungsdatei darf nicht leer sein!"),
                     QStringLiteral("Il nome del file di backup non può essere vuoto.")));
    return;
  }
  if (!QFileInfo(archivePath).isFile()) {
    errorMessage(tr2(QStringLiteral("Die Sicherungsdatei konnte nicht gefunden werden!"),
                     QStringLiteral("Il file di backup non esiste.")));
    return;
  }
  // Asked before the unpacking, so that the user does not wait for a restore that cannot be done
  // from this machine.
  if (qdl::localDatabaseFile(DatabasePath).isEmpty()) {
    errorMessage(
        tr2(QStringLiteral("Eine Datenbank auf einem anderen Rechner kann nicht von hier aus "
                           "wiederhergestellt werden. Bitte führen Sie das Rücksichern auf dem "
                           "Datenbankserver durch."),
            QStringLiteral("Un database su un altro computer non può essere ripristinato da qui. "
                           "Eseguire il restore sul server del database.")));
    return;
  }

  addInfo(tr2(QStringLiteral("Die Backupdatei wird dekomprimiert"),
              QStringLiteral("Il file di backup viene decompresso")));
  const QString folder = office::makeTempFolder(QStringLiteral("Rst"));
  // Held in an optional, unlike in DoBackup, so that the wait cursor can be ended before a message
  // box opens or the result is reported.
  std::optional<qdl::WaitCursor> waitCursor;
  waitCursor.emplace();
  const archive::UnpackResult unpacked =
      folder.isEmpty() ? archive::UnpackResult{} : archive::unpackFirstEntry(archivePath, folder);
  const auto cleanUp = [&folder] {
    // The test for an empty name is vital: QDir with an empty path means the current directory,
    // and removeRecursively would then delete that directory's contents.
    if (!folder.isEmpty()) QDir(folder).removeRecursively();
  };
  // An incomplete archive gets its own message box, which sets Cancelled; other failures get the
  // line in the report. In both cases the temporary folder goes before the return.
  if (unpacked.status != archive::UnpackStatus::Ok) {
    waitCursor.reset();
    if (unpacked.status == archive::UnpackStatus::Incomplete) ZipInCompleteZip();
    if (!Cancelled)
      addInfo(tr2(QStringLiteral("Auf Grund eines Fehlers konnte die Backupdatei nicht "
                                 "dekomprimiert werden."),
                  QStringLiteral("Errore durante la decompressione del file di backup.")));
    cleanUp();
    return;
  }

  addInfo(tr2(QStringLiteral("Die Datenbank wird nun durch die Backupdatei ersetzt"),
              QStringLiteral("Il database attuale viene sovvrascritto col contenuto del file di "
                             "backup")));
  addInfo(tr2(QStringLiteral("Dieser Vorgang könnte einige Zeit in Anspruch nehmen"),
              QStringLiteral("Questa procedura potrebbe durare un paio di minuti")));
  // The unpacked file lies in the temporary folder, so cleanUp may not run until this call has
  // returned.
  const qdl::RestoreResult result = qdl::restoreDatabase(*Connection, DatabasePath, unpacked.path);
  cleanUp();
  waitCursor.reset();
  // Each outcome is just reported here. The gbak code is translated for the one case that gbak
  // itself caused, while NotLocal and SwapFailed append the error text that came with the result.
  switch (result.Outcome) {
    case qdl::RestoreOutcome::Replaced:
      addInfo(tr2(QStringLiteral("Die Datenbank wurde erfolgreich ersetzt."),
                  QStringLiteral("Il database e stato sovvrascritto con successo.")));
      addInfo(tr2(QStringLiteral("Das Programm wird jetzt automatisch geschlossen."),
                  QStringLiteral("Il programma viene terminato automaticamente.")));
      break;
    case qdl::RestoreOutcome::GbakFailed:
      addInfo(GetGbakMessage(result.GbakCode, Language));
      break;
    case qdl::RestoreOutcome::OtherAttachments:
      addInfo(tr2(QStringLiteral("Die Datenbank wird noch von anderen Benutzern verwendet und "
                                 "wurde nicht ersetzt."),
                  QStringLiteral("Il database è ancora in uso da altri utenti e non è stato "
                                 "sovvrascritto.")));
      break;
    case qdl::RestoreOutcome::NotLocal:
    case qdl::RestoreOutcome::SwapFailed:
      addInfo(tr2(QStringLiteral("Die Datenbank konnte nicht ersetzt werden: "),
                  QStringLiteral("Il database non è stato sovvrascritto: ")) +
              result.Error);
      break;
  }
}

// Returns true if at least one archive was completed while the dialog was open. A refusal by Init,
// or closing the dialog without a backup, gives false.
bool RunBackupDialog(db::Connection* Connection, const QString& Language) {
  auto* form = new TfmBackupRestore;
  if (form->Init(Connection, Language)) {
    form->BackupMode = true;
    qdl::runModal(form);
  }
  // Read before the delete, since the flag lives in the form.
  const bool made = form->BackupMade;
  delete form;
  return made;
}

void RunRestoreDialog(db::Connection* Connection, const QString& Language) {
  auto* form = new TfmBackupRestore;
  if (form->Init(Connection, Language)) {
    // Asked before runModal, because the dialog itself would count as another visible window once
    // shown.
    if (OnlyMainFormVisible()) {
      form->BackupMode = false;
      qdl::runModal(form);
    } else {
      errorMessage(Translate(
          Language, {QStringLiteral("DEU"), QStringLiteral("ITA")},
          {QStringLiteral("Sie können das Rücksichern nur durchführen, wenn ausschließlich das "
                          "Hauptformular geöffnet ist! Bitte schliesen Sie zuerst alle anderen "
                          "Fromulare und starten dann das Rücksichern erneut!"),
           QStringLiteral("Il restore può essere fatto soltanto se solo il menu principale é "
                          "visibile.")}));
    }
  }
  // The form holds the connection pointer and goes before the program is told to end.
  // QCoreApplication::exit merely asks the event loop to stop, so this function still returns and
  // its caller runs on with a closed connection.
  delete form;
  // The database was replaced under the connection: the program must start afresh.
  if (Connection && !Connection->isOpen()) QCoreApplication::exit(0);
}
