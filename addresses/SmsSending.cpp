#include "addresses/SmsSending.h"

#include "base/CancellableWork.h"
#include "base/uDebugLog.h"
#include "platform/sql/SqlError.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace qdl {

namespace smssending {

// A JSON string literal with its quotes, escaped as the JSON writer escapes.
QByteArray jsonString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

}  // namespace smssending

QString normalizeSmsNumber(const QString& number) {
  QString text = number;
  text.remove(u'-').remove(u'_');
  qsizetype start = 0;
  while (start < text.size() && text.at(start).isSpace()) ++start;
  text.remove(0, start);
  if (text.startsWith(QLatin1String("+39")))
    text.remove(0, 3);
  else if (text.startsWith(QLatin1String("0039")))
    text.remove(0, 4);
  text = text.trimmed().remove(u' ');
  qsizetype digits = 0;
  while (digits < text.size() && text.at(digits) >= u'0' && text.at(digits) <= u'9') ++digits;
  text = text.left(digits);
  if (text.size() <= 7 || text.startsWith(u'0')) return {};
  return text;
}

QByteArray smsRequestBody(const SmsMessage& message) {
  using smssending::jsonString;
  QString text;
  for (const QString& line : message.Text.split(u'\n')) {
    QString plain = line;
    if (plain.endsWith(u'\r')) plain.chop(1);
    text += plain + QStringLiteral("\r\n");
  }
  QByteArray numbers;
  for (const QString& number : message.Numbers)
    numbers += (numbers.isEmpty() ? "" : ",") + jsonString(number);
  return "{\"user\":" + jsonString(message.User) + ",\"passwort\":" + jsonString(message.Password) +
         ",\"accountingUid\":" + jsonString(message.AccountingUid) +
         ",\"absendernummer\":" + jsonString(message.SenderNumber) +
         ",\"absendername\":" + jsonString(message.SenderName) + ",\"text\":" + jsonString(text) +
         ",\"testmode\":" + (message.TestMode ? "true" : "false") + ",\"empfaenger\":[" + numbers +
         "]}";
}

SmsAnswer readSmsAnswer(int httpStatus, const QByteArray& body) {
  SmsAnswer answer;
  if (httpStatus != 0 && (httpStatus < 200 || httpStatus > 299)) {
    answer.error = QStringLiteral("HTTP-Status %1").arg(httpStatus);
    return answer;
  }
  if (body.trimmed().isEmpty()) return answer;
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    answer.error = parseError.errorString();
    return answer;
  }
  if (!document.isObject()) {
    answer.error = QStringLiteral("Die Antwort ist kein JSON-Objekt.");
    return answer;
  }
  const QJsonObject object = document.object();
  if (!object.contains(QLatin1String("blockId"))) {
    answer.error = QStringLiteral("Das Feld \"blockId\" fehlt in der Antwort.");
    return answer;
  }
  answer.blockId = object.value(QLatin1String("blockId")).toVariant().toString();
  answer.ok = !answer.blockId.isEmpty();
  if (answer.ok) return answer;
  if (!object.contains(QLatin1String("message")))
    answer.error = QStringLiteral("Das Feld \"message\" fehlt in der Antwort.");
  else
    answer.error = object.value(QLatin1String("message")).toVariant().toString();
  return answer;
}

QString loggedSmsAnswer(const QByteArray& body, const QString& password) {
  QString text = QString::fromUtf8(body);
  if (!password.isEmpty()) {
    // An echoing service sends the request back: the password as it stood there too.
    const QByteArray quoted = smssending::jsonString(password);
    const QString escaped = QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
    text.replace(escaped, QStringLiteral("***")).replace(password, QStringLiteral("***"));
  }
  if (text.size() > kSmsLoggedAnswerChars)
    text = text.left(kSmsLoggedAnswerChars) +
           QStringLiteral(" … (%1 Bytes)").arg(body.size());
  return text;
}

SmsAnswer sendSms(const QString& url, const SmsMessage& message, int timeoutMs) {
  QNetworkAccessManager manager;
  QNetworkRequest request{QUrl(url)};
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setRawHeader("Accept-Charset", "utf-8");
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  // A redirect would carry the body with the password on to another address.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = manager.post(request, smsRequestBody(message));
  // Qt reads ahead of the reply about this much, the rest stays in the socket (its reader of
  // chunked answers reads on while the socket keeps data ready).
  reply->setReadBufferSize(kSmsAnswerLimit + 1);
  QByteArray body;
  bool tooLarge = false;
  bool late = false;
  auto refuseTooLarge = [&] {
    tooLarge = true;
    reply->abort();
  };
  auto readAvailable = [&] {
    if (tooLarge || late || !reply->isOpen()) return;
    body += reply->read(kSmsAnswerLimit + 1 - body.size());
    if (body.size() > kSmsAnswerLimit) refuseTooLarge();
  };
  bool stopped = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  // The whole exchange has one deadline: a service trickling its answer would keep a time-out
  // between two reads from ever running out.
  QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
    late = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
    bool known = false;
    const qlonglong length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > kSmsAnswerLimit && !tooLarge) refuseTooLarge();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, readAvailable);
  deadline.start(timeoutMs);
  // "Abbrechen" ends the exchange; whether the service took the message then is unknown.
  runCancellable(QStringLiteral("Die SMS wird an den Dienst übergeben …"),
                 CancellableWait{[reply] { return reply->isFinished(); },
                                 [&] {
                                   stopped = true;
                                   reply->abort();
                                 }});
  deadline.stop();
  readAvailable();
  debugLog(QStringLiteral("Response"), loggedSmsAnswer(body, message.Password));
  SmsAnswer answer;
  if (stopped) {
    answer.error = db::stoppedCall().message();
  } else if (late) {
    answer.error = QStringLiteral("Der SMS-Dienst hat nicht innerhalb der Frist von %1 s "
                                  "geantwortet.")
                       .arg((timeoutMs + 999) / 1000);
  } else if (tooLarge) {
    answer.error = QStringLiteral("Die Antwort des SMS-Dienstes ist größer als %1 KB.")
                       .arg(kSmsAnswerLimit / 1024);
  } else {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer = readSmsAnswer(status, body);
    // Without an answer the transport's reason is the error (refused, certificate).
    if (!answer.ok && answer.error.isEmpty() && reply->error() != QNetworkReply::NoError)
      answer.error = reply->errorString();
  }
  reply->deleteLater();
  return answer;
}

}  // namespace qdl
