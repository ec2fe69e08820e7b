#include "shell/fSendDatabase.h"

#include "base/ReplacingFile.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "base/uNumberFormat.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/JobRunner.h"
#include "platform/log/SecretMask.h"
#include "platform/office/uFileNames.h"
#include "platform/office/uSendMail.h"
#include "platform/office/uShellOpen.h"
#include "platform/zip/ZipArchive.h"
#include "shell/uMakerContact.h"
#include "shell/uShellDialogs.h"
#include "shell/uSystemInformation.h"
#include "ui_fSendDatabase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

#include <optional>

namespace {
const QString kSupportSection = QStringLiteral("Supportanfrage");
constexpr qint64 kSendWithoutAsking = 4096;
constexpr qint64 kSendAtMost = 10240;

bool endsWithExtension(const QString& text, const QString& extension) {
  return text.right(extension.size()).trimmed().compare(extension, Qt::CaseInsensitive) == 0;
}

// The position of the password field in a [Datenbanken] value: after the second ";", after the
// third for a Microsoft SQL Server entry (key ending in ".ms").
qsizetype passwordFieldStart(const QString& key, const QString& value) {
  const int fields = key.trimmed().endsWith(QLatin1String(".ms"), Qt::CaseInsensitive) ? 3 : 2;
  qsizetype at = -1;
  for (int i = 0; i < fields; ++i) {
    at = value.indexOf(u';', at + 1);
    if (at < 0) return -1;
  }
  return at + 1;
}
}  // namespace

namespace qdl {

bool databaseBackupAllowed(const QString& databaseText) {
  return endsWithExtension(databaseText, QStringLiteral(".gdb")) ||
         endsWithExtension(databaseText, QStringLiteral(".fdb")) ||
         endsWithExtension(databaseText, QStringLiteral(".ib"));
}

QString supportDatabaseText(const db::Connection* connection, const QString& listText) {
  if (connection && connection->kind() == db::ServerKind::Firebird &&
      !connection->params().database.isEmpty())
    return connection->params().database;
  return listText;
}

SupportMailSize supportMailSize(qint64 kilobytes) {
  if (kilobytes <= kSendWithoutAsking) return SupportMailSize::Send;
  if (kilobytes <= kSendAtMost) return SupportMailSize::Ask;
  return SupportMailSize::TooLarge;
}

SupportSystemInfo currentSupportSystemInfo() {
  const TSystemInformation info;
  return {
      info.GetProgramFileName(),    info.GetProgramVersion(),         info.GetWorkingDirectory(),
      info.GetBdeVersion(),         info.GetInterBaseClientVersion(), info.GetWindowsName(),
      info.GetWindowsVersionText(), info.GetComputerNameText(),       info.GetMemoryText()};
}

QString supportMailSubject(const SupportRequest& request) {
  return (request.Urgent ? QStringLiteral("Dringend!  ") : QString()) + request.ApplicationTitle +
         QStringLiteral(" - ") + request.CompanyName + QStringLiteral(" - ") + request.CompanyTown;
}

QString supportMailBody(const SupportRequest& request, const SupportSystemInfo& system) {
  QStringList lines;
  lines << QStringLiteral("Supportanfrage")
        << QStringLiteral("  Kunde: ") + request.CompanyName + QStringLiteral(" - ") +
               request.CompanyTown;
  if (!request.ContactPerson.isEmpty())
    lines << QStringLiteral("  Bezugsperson: ") + request.ContactPerson;
  lines << QStringLiteral("  Telefonnummern oder E-Mail: ") + request.PhoneOrMail;
  if (!request.Reachability.isEmpty())
    lines << QStringLiteral("  Erreichbarkeit: ") + request.Reachability;
  lines << QString() << QStringLiteral("Problembeschreibung");
  for (const QString& line : request.Description.split(u'\n'))
    lines << QStringLiteral("  ") + (line.endsWith(u'\r') ? line.chopped(1) : line);
  lines << QString() << QString() << QStringLiteral("Programminfo")
        << QStringLiteral("  Dateiname: ") + system.ProgramFileName
        << QStringLiteral("  Version: ") + system.ProgramVersion
        << QStringLiteral("  Arbeitsverzeichnis: ") + system.WorkingDirectory
        << QStringLiteral("  DB Connection String: ") + request.DatabaseText << QString()
        << QStringLiteral("Systeminfo");
  if (!system.BdeVersion.isEmpty()) lines << QStringLiteral("  BDEVersion: ") + system.BdeVersion;
  if (!system.InterBaseVersion.isEmpty())
    lines << QStringLiteral("  InterbaseVersion: ") + system.InterBaseVersion;
  lines << QStringLiteral("  OS Version: ") + system.OsName + u' ' + system.OsVersion
        << QStringLiteral("  ComputerName: ") + system.ComputerName
        << QStringLiteral("  Ram: ") + system.Ram << QString();
  return lines.join(u'\n');
}

QString redactedIniText(const QString& text) {
  static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
  const QString lineEnd =
      text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QStringList lines = text.split(lineBreak);
  QString section;
  for (QString& line : lines) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(u'[') && trimmed.contains(u']')) {
      section = trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed();
      continue;
    }
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'#')) continue;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    const QString key = line.left(equals);
    const QString value = line.mid(equals + 1);
    if (logpack::namesSecret(key.trimmed()) || value.trimmed().startsWith(u'#')) {
      line = key + u'=';
      continue;
    }
    if (section.compare(QLatin1String("Datenbanken"), Qt::CaseInsensitive) == 0) {
      const qsizetype password = passwordFieldStart(key, value);
      if (password >= 0) line = key + u'=' + value.left(password);
    }
  }
  return lines.join(lineEnd);
}

QString writeRedactedIniCopy(const QString& source, const QString& folder) {
  QFile in(source);
  if (source.isEmpty() || !in.open(QIODevice::ReadOnly)) return {};
  const QByteArray raw = in.readAll();
  // Settings files carried over from Windows may be Windows-1252; the copy is UTF-8 either way.
  QString text = QString::fromUtf8(raw);
  if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(raw);
  const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
  ReplacingFile out(target);
  const QByteArray bytes = redactedIniText(text).toUtf8();
  return out.Open() && out.File().write(bytes) == bytes.size() && out.Commit() ? target : QString();
}

QUrl quickSupportUrl(const QString& configured) {
  const QString address = configured.trimmed();
  return webAddress(address.isEmpty() ? makerContact().QuickSupportUrl : address);
}

}  // namespace qdl

TfmSendDatabase::TfmSendDatabase(QWidget* parent)
    : TfmBase(parent), ui_(std::make_unique<Ui::TfmSendDatabase>()) {
  ui_->setupUi(this);
  meInfo = ui_->meInfo;
  gbProblemBeschreibung = ui_->gbProblemBeschreibung;
  meProblemBeschreibung = ui_->meProblemBeschreibung;
  laBezugsperson = ui_->laBezugsperson;
  edBezugsperson = ui_->edBezugsperson;
  laTelefonMail = ui_->laTelefonMail;
  edTelefonMail = ui_->edTelefonMail;
  laErreichbarkeit = ui_->laErreichbarkeit;
  edErreichbarkeit = ui_->edErreichbarkeit;
  laPrioritaet = ui_->laPrioritaet;
  cbPrioritaet = ui_->cbPrioritaet;
  cbRueckruf = ui_->cbRueckruf;
  gbHinzufuegenInfos = ui_->gbHinzufuegenInfos;
  cbDatabase = ui_->cbDatabase;
  cbIniFiles = ui_->cbIniFiles;
  cbAdditionalFiles = ui_->cbAdditionalFiles;
  sbStart = ui_->sbStart;
  sbRequestHelp = ui_->sbRequestHelp;

  connect(sbStart, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbStartClick(); }); });
  connect(sbRequestHelp, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbRequestHelpClick(); }); });
  FormCreate();
  EscapeCloses = true;
  AdditionalFilesHandler = nullptr;
}

TfmSendDatabase::~TfmSendDatabase() = default;

QString TfmSendDatabase::tr3(const QString& german, const QString& italian,
                             const QString& english) const {
  if (Language == QLatin1String("ITA")) return italian;
  if (Language == QLatin1String("ENG")) return english;
  return german;
}

void TfmSendDatabase::addInfo(const QString& line) {
  meInfo->appendPlainText(line);
  // The line shows before the next step keeps the thread; the windows' own code waits.
  qdl::runPendingJobEvents();
}

void TfmSendDatabase::InitDialog(const QString& databaseText, const QString& userList,
                                 const QString& companyName, const QString& companyTown,
                                 TAdditionalFilesHandler additionalFilesHandler,
                                 const QString& additionalFilesCaption, const QString& recipient,
                                 bool checkAll, const QString& language) {
  DatabaseText = databaseText;
  UserList = userList;
  CompanyName = companyName;
  CompanyTown = companyTown;
  AdditionalFilesHandler = std::move(additionalFilesHandler);
  Recipient = recipient;
  Language = language;

  cbAdditionalFiles->setVisible(!additionalFilesCaption.isEmpty() && AdditionalFilesHandler);
  cbAdditionalFiles->setText(additionalFilesCaption);
  cbDatabase->setEnabled(qdl::databaseBackupAllowed(DatabaseText));
  cbDatabase->setChecked(checkAll);
  cbIniFiles->setChecked(checkAll);
  cbAdditionalFiles->setChecked(checkAll);
  if (OpenIniFiles() || qdl::localIniFile()) {
    edBezugsperson->setText(
        LocalIniReadString(kSupportSection, QStringLiteral("Bezugsperson"), {}));
    edTelefonMail->setText(LocalIniReadString(kSupportSection, QStringLiteral("TelefonMail"), {}));
    edErreichbarkeit->setText(
        LocalIniReadString(kSupportSection, QStringLiteral("Erreichbarkeit"), {}));
    CloseIniFiles();
  }
}

void TfmSendDatabase::FormShow() {
  TfmBase::FormShow();
  SetPlainCaption(tr3(QStringLiteral("Supportanfrage"), QStringLiteral("Richiesta supporto"),
                      QStringLiteral("Requesting support")));
  sbStart->setText(
      tr3(QStringLiteral("&Versenden"), QStringLiteral("&Invia"), QStringLiteral("&Send")));
  sbRequestHelp->setText(tr3(QStringLiteral("&Teleassistenz Starten"),
                             QStringLiteral("&Richiesta teleassistenza"),
                             QStringLiteral("&Request Remote Support")));
  gbProblemBeschreibung->setTitle(tr3(QStringLiteral("Problembeschreibung"),
                                      QStringLiteral("Descrizione problema"),
                                      QStringLiteral("Problem description")));
  cbRueckruf->setText(tr3(QStringLiteral("Rückruf erwünscht"),
                          QStringLiteral("Richiesta di essere richiamati"),
                          QStringLiteral("call back needed")));
  laBezugsperson->setText(tr3(QStringLiteral("Bezugsperson"),
                              QStringLiteral("Persona di riferimento"),
                              QStringLiteral("Responsible person")));
  laTelefonMail->setText(tr3(QStringLiteral("Telefonnummer oder E-Mail"),
                             QStringLiteral("Numero di telefono o e-mail"),
                             QStringLiteral("Phone number or email")));
  laErreichbarkeit->setText(tr3(QStringLiteral("Erreichbarkeit"), QStringLiteral("Raggiungibilità"),
                                QStringLiteral("Availability")));
  laPrioritaet->setText(
      tr3(QStringLiteral("Priorität"), QStringLiteral("Priorità"), QStringLiteral("Priority")));
  cbPrioritaet->clear();
  cbPrioritaet->addItem(
      tr3(QStringLiteral("Normal"), QStringLiteral("Normale"), QStringLiteral("Normal")));
  cbPrioritaet->addItem(
      tr3(QStringLiteral("Dringend"), QStringLiteral("Urgente"), QStringLiteral("Urgent")));
  cbPrioritaet->setCurrentIndex(0);
  gbHinzufuegenInfos->setTitle(tr3(QStringLiteral("Hinzufügen von den folgenden Informationen"),
                                   QStringLiteral("Comprendi le seguenti informazioni"),
                                   QStringLiteral("Adding the following information")));
  cbDatabase->setText(tr3(QStringLiteral("Gesamte Datenbank als Backup"),
                          QStringLiteral("Backup del database completo"),
                          QStringLiteral("Whole database file as a backup")));
  cbIniFiles->setText(
      tr3(QStringLiteral("Ini-Dateien"), QStringLiteral("Ini-Files"), QStringLiteral("Ini Files")));
  meProblemBeschreibung->setFocus();
}

void TfmSendDatabase::sbStartClick() {
  const auto error = [](const QString& text) {
    qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
  };
  if (edTelefonMail->text().isEmpty()) {
    error(tr3(QStringLiteral("Die Telefonnummer oder Email darf nicht leer sein!"),
              QStringLiteral("Il nummero di telefono o EMail non può essere vuoto."),
              QStringLiteral("Phone number and e-mail must be filled in.")));
    return;
  }
  if (meProblemBeschreibung->toPlainText().isEmpty()) {
    error(tr3(QStringLiteral("Die Problembeschreibung für den Empfänger darf nicht leer sein!"),
              QStringLiteral("La descrizione del problema non può essere vuota."),
              QStringLiteral("The problem description for the recipient can not be empty.")));
    meProblemBeschreibung->setFocus();
    return;
  }
  if (OpenIniFiles() || qdl::localIniFile()) {
    LocalIniWriteString(kSupportSection, QStringLiteral("Bezugsperson"), edBezugsperson->text());
    LocalIniWriteString(kSupportSection, QStringLiteral("TelefonMail"), edTelefonMail->text());
    LocalIniWriteString(kSupportSection, QStringLiteral("Erreichbarkeit"),
                        edErreichbarkeit->text());
    CloseIniFiles();
  }
  meInfo->clear();

  // Everything made for this mail lives in one private folder that goes at the end.
  const QString folder = office::makeTempFolder(QStringLiteral("Sup"));
  const auto cleanUp = [&folder] {
    if (!folder.isEmpty()) QDir(folder).removeRecursively();
  };

  QString settingCopy, globalCopy;
  if (cbIniFiles->isChecked() && !folder.isEmpty()) {
    settingCopy = qdl::writeRedactedIniCopy(GetSettingIniFileName(), folder);
    globalCopy = qdl::writeRedactedIniCopy(GetGlobalIniFileName(), folder);
  }

  QString archivePath;
  qint64 sizeKb = 0;
  bool send = true;
  const auto megabytes = [&sizeKb] {
    return qdl::formatFloat(QStringLiteral("0,.00"), sizeKb / 1024.0);
  };
  if (cbDatabase->isChecked() && cbDatabase->isEnabled()) {
    addInfo(tr3(QStringLiteral("Ein Onlinebackup wird durchgeführt"),
                QStringLiteral("Il backup online viene eseguito"),
                QStringLiteral("Online backup is working.")));
    addInfo(tr3(QStringLiteral("Dieser Vorgang könnte einige Zeit in Anspruch nehmen"),
                QStringLiteral("Questa procedura potrebbe durare qualche minuto"),
                QStringLiteral("This may need a few minutes.")));
    std::optional<qdl::WaitCursor> waitCursor;
    waitCursor.emplace();
    const QString backupFile = GetTempBackupName(QStringLiteral(".bak"));
    const int code = backupFile.isEmpty()
                         ? 5
                         : RunGbak(DatabaseText, backupFile, qdl::GbakMode::Backup, {}, Login);
    if (code != 0) {
      if (!backupFile.isEmpty()) QFile::remove(backupFile);
      cleanUp();
      addInfo(GetGbakMessage(code, Language == QLatin1String("ITA") ? Language : QString()));
      return;
    }
    addInfo(tr3(QStringLiteral("Die erstellte Backupdatei wird nun komprimiert"),
                QStringLiteral("Il file di backup appena creato viene compresso"),
                QStringLiteral("The backup data will now be zipped.")));
    archivePath = qdl::changeFileExt(backupFile, QStringLiteral(".zip"));
    QString zipError;
    const bool packed =
        archive::packFile(archivePath, backupFile, archive::kBackupLevel, &zipError);
    QFile::remove(backupFile);
    if (!packed) {
      QFile::remove(archivePath);
      cleanUp();
      addInfo(
          tr3(QStringLiteral("Beim Komprimieren der Backupdatei ist folgender Fehler aufgetreten:"),
              QStringLiteral("Errore durante la compressione del file di backup:"),
              QStringLiteral("The following error occurred when the backup file was zipped:")) +
          QStringLiteral("\n\r") + zipError);
      return;
    }
    waitCursor.reset();
    sizeKb = QFileInfo(archivePath).size() / 1024;
    switch (qdl::supportMailSize(sizeKb)) {
      case qdl::SupportMailSize::Send:
        break;
      case qdl::SupportMailSize::Ask:
        send = qdl::messageDlg(
                   tr3(QStringLiteral("Die zu versendende Datei ist %1 Mb groß. Soll Sie trotzdem "
                                      "versendet werden?"),
                       QStringLiteral("La dimensione del file Backup e di %1 Mb. Vuole initiare il "
                                      "trasferimento?"),
                       QStringLiteral("The file has %1 MB. Do you still want to send it?"))
                       .arg(megabytes()),
                   qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) == qdl::mrYes;
        break;
      case qdl::SupportMailSize::TooLarge:
        error(tr3(QStringLiteral(
                      "Die zu versendende Datei %1 ist zu groß um per Mail gesendet zu "
                      "werden. Bitte übermitteln Sie diese per FTP und klicken Sie dann OK."),
                  QStringLiteral(
                      "Il file backup é troppo grande per essere inviato via email. La "
                      "pregiamo di trasferirla usando il sito ftp prima di clickare su OK."),
                  QStringLiteral("The file %1 is to big to be send via email. Please send via FTP "
                                 "and click OK."))
                  .arg(archivePath));
        send = false;
        break;
    }
  }

  if (send) {
    if (!archivePath.isEmpty() && sizeKb >= 1) {
      addInfo(tr3(QStringLiteral("Das Backup (%1 Mb) wird nun gesendet."),
                  QStringLiteral("Il file (%1 Mb) viene trasmesso."),
                  QStringLiteral("The backup ( %1 MB ) will now be send."))
                  .arg(megabytes()));
      addInfo(tr3(QStringLiteral("Dieser Vorgang könnte einige Zeit in Anspruch nehmen"),
                  QStringLiteral("Questa procedura potrebbe durare qualche minuto."),
                  QStringLiteral("This may need a few minutes.")));
    }
    qdl::SupportRequest request;
    request.ApplicationTitle = QCoreApplication::applicationName();
    request.CompanyName = CompanyName;
    request.CompanyTown = CompanyTown;
    request.ContactPerson = edBezugsperson->text();
    request.PhoneOrMail = edTelefonMail->text();
    request.Reachability = edErreichbarkeit->text();
    request.Description = meProblemBeschreibung->toPlainText();
    request.Urgent = cbPrioritaet->currentIndex() == 1;
    request.DatabaseText = DatabaseText;

    QString userListFile;
    if (!UserList.trimmed().isEmpty() && !folder.isEmpty()) {
      const QString name = QDir(folder).filePath(QStringLiteral("UserList.txt"));
      qdl::ReplacingFile file(name);
      const QByteArray bytes = (QStringLiteral("Kunde: ") + CompanyName + QStringLiteral(" - ") +
                                CompanyTown + QStringLiteral("\n\n") + UserList)
                                   .toUtf8();
      if (file.Open() && file.File().write(bytes) == bytes.size() && file.Commit())
        userListFile = name;
    }
    QStringList attachments{archivePath, settingCopy, globalCopy, userListFile};
    if (cbAdditionalFiles->isChecked() && AdditionalFilesHandler) {
      QStringList extra;
      AdditionalFilesHandler(extra);
      attachments << extra;
    }
    office::MailMessage message;
    message.To = Recipient;
    message.Subject = qdl::supportMailSubject(request);
    message.Body = qdl::supportMailBody(request, qdl::currentSupportSystemInfo());
    message.Attachments = attachments;
    if (office::handToMailProgram(message))
      addInfo(tr3(office::mailHandedOverText(),
                  QStringLiteral("L'email è stata consegnata al programma di posta."),
                  QStringLiteral("The email was handed to the mail program.")));
    else
      addInfo(tr3(office::mailNotHandedOverText(),
                  QStringLiteral("Non é stato possibile consegnare l'email al programma di posta."),
                  QStringLiteral("The email could not be handed to the mail program.")));
  } else {
    addInfo(tr3(QStringLiteral("Das Email wird nicht übermittelt."),
                QStringLiteral("L'email non é stato trasmesso."),
                QStringLiteral("The email was not sent.")));
  }
  if (!archivePath.isEmpty()) QFile::remove(archivePath);
  cleanUp();
}

void TfmSendDatabase::sbRequestHelpClick() {
  QString configured;
  if (OpenIniFiles() || qdl::localIniFile()) {
    configured =
        GlobalIniReadString(QStringLiteral("Support"), QStringLiteral("QuickSupportURL"), {});
    CloseIniFiles();
  }
  const QUrl url = qdl::quickSupportUrl(configured);
  if (!url.isEmpty()) office::shellOpenUrl(url);
}

void ShowSendDatabaseDialog(const QString& DatabaseText, const QString& UserList,
                            const QString& CompanyName, const QString& CompanyTown,
                            TAdditionalFilesHandler AdditionalFilesHandler,
                            const QString& AdditionalFilesCaption, const QString& Recipient,
                            bool CheckAll, const QString& Language, const qdl::GbakLogin& Login) {
  auto* form = new TfmSendDatabase;
  form->InitDialog(DatabaseText, UserList, CompanyName, CompanyTown,
                   std::move(AdditionalFilesHandler), AdditionalFilesCaption,
                   Recipient.isEmpty() ? qdl::makerContact().HelpdeskMail : Recipient, CheckAll,
                   Language);
  form->Login = Login;
  qdl::runModal(form);
  delete form;
}

bool IsUpdateToolInstalled() { return false; }

void DownloadUpdate() {
  const QUrl url = qdl::webAddress(qdl::makerContact().UpdatePageUrl);
  if (url.isEmpty() || office::shellOpenDocument(url)) return;
  qdl::messageDlg(QStringLiteral("Es konnte kein Browser gestartet werden. Bitte öffnen Sie die "
                                 "Seite %1 selbst.")
                      .arg(url.toString()),
                  qdl::MsgDlgType::mtError, qdl::mbOK);
}
