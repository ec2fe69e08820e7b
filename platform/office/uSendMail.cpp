#include "platform/office/uSendMail.h"

#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "platform/office/HandOver_p.h"
#include "platform/office/uFileNames.h"
#include "platform/office/uPrivateFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtGui/QTextDocumentFragment>

namespace office {

namespace {
const QString kLogLabel = QStringLiteral("SendMail");
// Attachment copies are kept this long for the mail program, then removed at a later mail.
constexpr qint64 kAttachmentKeepSeconds = 24 * 60 * 60;
// xdg-email returns once the mail program has the message, unless it runs the mail program in
// the foreground (a mail program that was not running yet); then it is left running. Without a
// mail program it fails after trying the desktop's ways, which takes a few seconds.
int& handOverWaitMs() {
  static int wait = 15000;
  return wait;
}

QString mailFolder() {
  // Kept past the run's end for the mail program: in the folder every run shares.
  const QString temp = sharedPrivateTempFolder();
  if (temp.isEmpty()) return {};
  const QString folder = temp + QStringLiteral("/Mail");
  return makePrivateFolder(folder) ? folder : QString();
}

QString freeNameIn(const QString& folder, const QString& fileName) {
  const QFileInfo info(fileName);
  QString candidate = folder + u'/' + fileName;
  for (int n = 2; QFileInfo::exists(candidate); ++n) {
    QString name = info.completeBaseName() + QStringLiteral(" (%1)").arg(n);
    if (!info.suffix().isEmpty()) name += u'.' + info.suffix();
    candidate = folder + u'/' + name;
  }
  return candidate;
}

void removeFolder(const QString& folder) {
  if (!folder.isEmpty()) QDir(folder).removeRecursively();
}

// Copies the attachments into a new private folder (`folder`, empty without attachments); their
// copies' paths, or false with nothing left behind.
bool stageAttachments(const QStringList& attachments, QStringList& copies, QString& folder) {
  copies.clear();
  folder.clear();
  QStringList sources;
  for (const QString& path : attachments)
    if (!path.isEmpty()) sources << path;
  if (sources.isEmpty()) return true;

  const QString root = mailFolder();
  if (root.isEmpty()) {
    qdl::debugLog(kLogLabel, QStringLiteral("Kein privater Ordner für die Anhänge"));
    return false;
  }
  removeStaleFolders(root, kAttachmentKeepSeconds);
  folder = makeUniqueFolder(root, QString());
  if (folder.isEmpty()) return false;
  for (const QString& source : sources) {
    const QString copy = freeNameIn(folder, QFileInfo(source).fileName());
    if (!QFileInfo(source).isFile() || !QFile::copy(source, copy)) {
      qdl::debugLog(kLogLabel, QStringLiteral("Anhang nicht lesbar: ") + source);
      removeFolder(folder);
      folder.clear();
      return false;
    }
    copies << copy;
  }
  return true;
}

bool succeeded(const QProcess& process) {
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void logFailure(QProcess& process) {
  qdl::debugLog(kLogLabel, QStringLiteral("xdg-email Fehler %1: %2")
                               .arg(process.exitCode())
                               .arg(QString::fromLocal8Bit(process.readAll()).trimmed()));
}

// Runs xdg-email; a failure removes the attachment copies in `folder`.
bool runMailProgram(const QStringList& arguments, const QString& folder) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  if (program.isEmpty()) {
    qdl::debugLog(kLogLabel, QStringLiteral("xdg-email nicht gefunden"));
    removeFolder(folder);
    return false;
  }
  // The window keeps painting while the desktop looks for a mail program; what the user does
  // meanwhile waits, so that no second mail starts.
  QProcess* process = startHandOver(program, arguments, handOverWaitMs(), kLogLabel);
  if (!process) {
    removeFolder(folder);
    return false;
  }
  if (process->state() != QProcess::NotRunning) {
    // The mail program runs in the foreground. Deleting the QProcess would end it; it goes once
    // the mail program ends, and a failure then still reaches the user.
    QObject::connect(process, &QProcess::finished, process, [process, folder] {
      if (!succeeded(*process)) {
        logFailure(*process);
        removeFolder(folder);
        qdl::messageDlg(mailNotHandedOverText(), qdl::MsgDlgType::mtError, qdl::mbOK);
      }
      process->deleteLater();
    });
    return true;
  }
  const bool ok = succeeded(*process);
  if (!ok) {
    logFailure(*process);
    removeFolder(folder);
  }
  delete process;
  return ok;
}
}  // namespace

void setMailHandOverWait(int milliseconds) { handOverWaitMs() = milliseconds; }

QString mailHandedOverText() {
  return QStringLiteral("Die E-Mail wurde an das Mailprogramm übergeben.");
}

QString mailNotHandedOverText() {
  return QStringLiteral("Die E-Mail konnte nicht an das Mailprogramm übergeben werden.");
}

bool splitMailAddresses(const QString& addresses, QStringList& result) {
  static const QRegularExpression separators(QStringLiteral("[;,]"));
  // local@domain without white space, controls or the characters that end an address or start a
  // query in a mailto link; not starting with "-" (an option to xdg-email).
  static const QRegularExpression plainAddress(QStringLiteral(
      R"(^[^\s\x00-\x1f\x7f\-?&#%:;,<>"()\[\]\\@][^\s\x00-\x1f\x7f?&#%:;,<>"()\[\]\\@]*)"
      R"(@[^\s\x00-\x1f\x7f?&#%:;,<>"()\[\]\\@/]+$)"));
  result.clear();
  for (const QString& part : addresses.split(separators, Qt::SkipEmptyParts)) {
    const QString address = part.trimmed();
    if (address.isEmpty()) continue;
    if (!plainAddress.match(address).hasMatch()) {
      qdl::debugLog(kLogLabel, QStringLiteral("Ungültige E-Mail-Adresse: ") + address);
      return false;
    }
    result << address;
  }
  return true;
}

bool handToMailProgram(const MailMessage& message) {
  QStringList to, cc, bcc, attachments;
  QString folder;
  if (!splitMailAddresses(message.To, to) || !splitMailAddresses(message.Cc, cc) ||
      !splitMailAddresses(message.Bcc, bcc) ||
      !stageAttachments(message.Attachments, attachments, folder))
    return false;

  // xdg-email refuses an option with an empty value, so empty parts are left out.
  QStringList arguments{QStringLiteral("--utf8")};
  for (const QString& address : cc) arguments << QStringLiteral("--cc") << address;
  for (const QString& address : bcc) arguments << QStringLiteral("--bcc") << address;
  if (!message.Subject.isEmpty()) arguments << QStringLiteral("--subject") << message.Subject;
  if (!message.Body.isEmpty()) arguments << QStringLiteral("--body") << message.Body;
  for (const QString& path : attachments) arguments << QStringLiteral("--attach") << path;
  arguments << to;
  return runMailProgram(arguments, folder);
}

}  // namespace office

bool SendMailBcc(const QString& To, const QString& Bcc, const QString& Subject, const QString& Body,
                 const QStringList& Attachments, bool /*Display*/) {
  return office::handToMailProgram({To, QString(), Bcc, Subject, Body, Attachments});
}

bool SendMail(const QString& To, const QString& Subject, const QString& Body,
              const QStringList& Attachments, bool Display) {
  return SendMailBcc(To, QString(), Subject, Body, Attachments, Display);
}

bool SendOutlookMail(const QString& To, const QString& CC, const QString& BCC,
                     const QString& Subject, const QString& Body, const QStringList& Attachments,
                     bool HtmlBody, bool /*Send*/, const QString& /*SaveAsFileName*/) {
  QStringList present;
  for (const QString& path : Attachments)
    if (!path.isEmpty() && QFileInfo(path).isFile()) present << path;
  const QString body = HtmlBody ? QTextDocumentFragment::fromHtml(Body).toPlainText() : Body;
  return office::handToMailProgram({To, CC, BCC, Subject, body, present});
}
