#pragma once
// mailto links (RFC 6068): every part percent-encoded as UTF-8, spaces as %20, never "+".

#include <QtCore/QString>
#include <QtCore/QUrl>

// Addresses may be separated by ";" or ","; the link lists them separated by ",". Empty parts are
// left out; line breaks of the body become CR LF.
QUrl MailToUrl(const QString& To, const QString& Cc, const QString& Bcc, const QString& Subject,
               const QString& Body);

// Opens "mailto:" To, with the blind copy when Bcc is not empty, through the desktop.
void OpenMailTo(const QString& To, const QString& Bcc);
