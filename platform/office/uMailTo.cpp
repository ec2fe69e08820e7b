#include "platform/office/uMailTo.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include "platform/office/uShellOpen.h"

namespace {
QByteArray encodedAddresses(const QString& addresses) {
  static const QRegularExpression separators(QStringLiteral("[;,]"));
  QByteArrayList parts;
  for (const QString& address : addresses.split(separators, Qt::SkipEmptyParts)) {
    const QString trimmed = address.trimmed();
    if (!trimmed.isEmpty()) parts << QUrl::toPercentEncoding(trimmed, "@");
  }
  return parts.join(',');
}
}  // namespace

QUrl MailToUrl(const QString& To, const QString& Cc, const QString& Bcc, const QString& Subject,
               const QString& Body) {
  QByteArrayList fields;
  const auto add = [&fields](const char* key, const QByteArray& encoded) {
    if (!encoded.isEmpty()) fields << QByteArray(key) + '=' + encoded;
  };
  add("cc", encodedAddresses(Cc));
  add("bcc", encodedAddresses(Bcc));
  add("subject", QUrl::toPercentEncoding(Subject));
  QString body = Body;
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
  add("body", QUrl::toPercentEncoding(body));

  QByteArray link = "mailto:" + encodedAddresses(To);
  if (!fields.isEmpty()) link += '?' + fields.join('&');
  return QUrl::fromEncoded(link, QUrl::StrictMode);
}

void OpenMailTo(const QString& To, const QString& Bcc) {
  ShellOpenUrl(MailToUrl(To, QString(), Bcc, QString(), QString()));
}
