#pragma once
// SMS messages through the maker's web service: one HTTP POST of a JSON object naming the text
// and all recipients, answered with a block ID or a message; the numbers of the lists made into
// the plain form the service takes.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qdl {

// A mobile number of a list in the service's form: "-" and "_" go, a leading "+39" or "0039"
// (after blanks) goes, then all blanks; the leading digits are kept. Empty (refused) unless more
// than seven digits are left and the first is not "0".
QString normalizeSmsNumber(const QString& number);

struct SmsMessage {
  QString User;
  QString Password;
  QString AccountingUid;
  QString SenderNumber;
  QString SenderName;
  QString Text;  // its lines are sent each followed by CR LF
  bool TestMode = false;
  QStringList Numbers;
};

// The request body: the keys in the service's order (user, passwort, accountingUid,
// absendernummer, absendername, text, testmode, empfaenger), UTF-8.
QByteArray smsRequestBody(const SmsMessage& message);

struct SmsAnswer {
  bool ok = false;
  QString blockId;
  QString error;
};

// Reads the service's answer: success is a non-empty "blockId"; otherwise the error is the
// answer's "message", the reader's complaint, or the HTTP status outside 2xx.
SmsAnswer readSmsAnswer(int httpStatus, const QByteArray& body);

inline constexpr int kSmsTimeoutMs = 60000;
// The service answers with a few dozen bytes; a longer answer is refused as soon as it is seen.
inline constexpr qsizetype kSmsAnswerLimit = 64 * 1024;
// What of an answer the debug log takes.
inline constexpr qsizetype kSmsLoggedAnswerChars = 2000;

// The answer as the debug log takes it: the password masked (also as the request escaped it), cut
// after kSmsLoggedAnswerChars.
QString loggedSmsAnswer(const QByteArray& body, const QString& password);

// Posts the message to the service over HTTP/1.1 (https certificates checked, redirects not
// followed) and gives the exchange at most timeoutMs in all; an answer beyond kSmsAnswerLimit is
// refused. The answer goes to the debug log under "Response" (loggedSmsAnswer; the request is
// not logged).
SmsAnswer sendSms(const QString& url, const SmsMessage& message, int timeoutMs = kSmsTimeoutMs);

}  // namespace qdl
