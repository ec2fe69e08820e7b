#pragma once
// Mail through the desktop's mail program (xdg-email, found on PATH). The program opens its
// compose window with everything filled in; the user sends from there. So the program never says
// a mail was sent, only that it was handed to the mail program.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace office {

struct MailMessage {
  QString To;  // addresses separated by ";" or ","
  QString Cc;
  QString Bcc;
  QString Subject;
  QString Body;             // plain text
  QStringList Attachments;  // paths; empty entries are skipped
};

// "Die E-Mail wurde an das Mailprogramm übergeben." and its failure counterpart.
QString mailHandedOverText();
QString mailNotHandedOverText();

// Hands the message to the mail program. Attachments are copied into a private folder first, so
// that they are still there when the mail program reads them (those folders are removed a day
// later). False, with the reason in the debug log and the copies removed, when an address is not
// a plain address, an attachment cannot be copied, xdg-email is missing or refuses the message.
// The user interface keeps painting while xdg-email runs, for at most the hand-over wait; one
// still running then has started the mail program in the foreground and counts as handed over,
// and should it fail later, the copies go and mailNotHandedOverText() is shown.
bool handToMailProgram(const MailMessage& message);

// How long the hand-over waits for xdg-email (15 seconds; tests shorten it).
void setMailHandOverWait(int milliseconds);

// The single addresses of a ";" or "," separated list; false when one of them is not a plain
// address (an option, a mailto link, a query or white space inside would reach the mail program).
bool splitMailAddresses(const QString& addresses, QStringList& result);

}  // namespace office

// The mail program always shows its compose window, so Display changes nothing.
bool SendMailBcc(const QString& To, const QString& Bcc, const QString& Subject, const QString& Body,
                 const QStringList& Attachments, bool Display);
bool SendMail(const QString& To, const QString& Subject, const QString& Body,
              const QStringList& Attachments, bool Display);
// An HTML body is handed over as its plain text; attachments that do not exist are skipped.
// Send and SaveAsFileName have no counterpart: the user sends from the compose window.
bool SendOutlookMail(const QString& To, const QString& CC, const QString& BCC,
                     const QString& Subject, const QString& Body, const QStringList& Attachments,
                     bool HtmlBody, bool Send, const QString& SaveAsFileName);
