#pragma once
// mailto links (RFC 6068): every part percent-encoded as UTF-8, spaces as %20, never "+".

#include <QtCore/QString>
#include <QtCore/QUrl>

namespace office {
// Addresses may be separated by ";" or ","; the link lists them separated by ",". Empty parts are
// left out; line breaks of the body become CR LF.
QUrl mailToUrl(const QString& to, const QString& cc, const QString& bcc, const QString& subject,
               const QString& body);
}  // namespace office

// Opens "mailto:" To, with the blind copy when Bcc is not empty, through the desktop.
void OpenMailTo(const QString& To, const QString& Bcc);
