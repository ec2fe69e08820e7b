/*
 * Builds a mailto link from separate parts and opens it. Each part is encoded on its own before
 * the parts are joined, so a "&" or "?" in a subject cannot be read as link syntax. Empty parts
 * add no field.
 */
#include "platform/office/uMailTo.h"

#include "platform/office/uShellOpen.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace {
QByteArray encodedAddresses(const QString& addresses) {
  static const QRegularExpression separators(QStringLiteral("[;,]"));
  QByteArrayList parts;
  for (const QString& address : addresses.split(separators, Qt::SkipEmptyParts)) {
    const QString trimmed = address.trimmed();
    // "@" stays readable; "a@b; c@d" ends up as "a@b,c@d".
    if (!trimmed.isEmpty()) parts << QUrl::toPercentEncoding(trimmed, "@");
  }
  return parts.join(',');
}
}  // namespace

namespace office {

QUrl mailToUrl(const QString& to, const QString& cc, const QString& bcc, const QString& subject,
               const QString& body) {
  QByteArrayList fields;
  const auto add = [&fields](const char* key, const QByteArray& encoded) {
    if (!encoded.isEmpty()) fields << QByteArray(key) + '=' + encoded;
  };
  add("cc", encodedAddresses(cc));
  add("bcc", encodedAddresses(bcc));
  add("subject", QUrl::toPercentEncoding(subject));
  QString lines = body;
  // Reducing to LF first keeps an existing CR LF from becoming CR CR LF.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(u'\n', QStringLiteral("\r\n"));
  add("body", QUrl::toPercentEncoding(lines));

  QByteArray link = "mailto:" + encodedAddresses(to);
  if (!fields.isEmpty()) link += '?' + fields.join('&');
  // The link is already encoded, so it is parsed as such and not encoded again.
  return QUrl::fromEncoded(link, QUrl::StrictMode);
}

}  // namespace office

void OpenMailTo(const QString& To, const QString& Bcc) {
  office::shellOpenUrl(office::mailToUrl(To, QString(), Bcc, QString(), QString()));
}
