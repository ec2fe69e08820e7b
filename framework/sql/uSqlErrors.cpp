#include "framework/sql/uSqlErrors.h"

#include <QtCore/QRegularExpression>

#include <initializer_list>
#include <optional>

// The backend classifies an error from the server's own codes (Firebird: the GDS codes of the
// status vector); that answer counts first. Only an error it could not classify is recognised
// by the fragments of its message, as servers and drivers word them. A lost connection is never
// taken from the message of an error that carries codes: the message may quote the statement's
// own text, and a statement taken for a lost connection is run again. Oracle is the exception:
// its error numbers are its codes, whether a driver hands them over as codes or only at the head
// of the message, so the number decides for it.

namespace {

using db::ErrorKind;

// Lower case of the ASCII letters only; the rest of the message stays as the server wrote it.
QString asciiLower(const QString& text) {
  QString lower = text;
  for (QChar& c : lower) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  }
  return lower;
}

bool containsAll(const QString& message, std::initializer_list<const char16_t*> fragments) {
  for (const char16_t* fragment : fragments) {
    if (!message.contains(QStringView(fragment))) return false;
  }
  return true;
}

// nullopt when the backend left the error unclassified and the message has to decide.
std::optional<bool> byKind(const db::SqlError& error, std::initializer_list<ErrorKind> kinds) {
  if (error.kind() == ErrorKind::Other) return std::nullopt;
  for (ErrorKind kind : kinds) {
    if (error.kind() == kind) return true;
  }
  return false;
}

// The kind Oracle's numbers give: the error's codes, else the ORA numbers that head the lines of
// its message.
ErrorKind oracleKind(const db::SqlError& error) {
  if (!error.codes().empty()) return db::classifyOracleError(error.codes());
  static const QRegularExpression ora(QStringLiteral("(?:^|[\\n\\]])\\s*ORA-(\\d{5})"),
                                      QRegularExpression::CaseInsensitiveOption);
  std::vector<std::intptr_t> numbers;
  for (const QRegularExpressionMatch& match : ora.globalMatch(error.message()))
    numbers.push_back(static_cast<std::intptr_t>(match.captured(1).toLongLong()));
  return db::classifyOracleError(numbers);
}

}  // namespace

bool IsDuplicateKeyError(const db::SqlError& error, TServerType type) {
  if (const auto known = byKind(error, {ErrorKind::DuplicateKey})) return *known;
  const QString message = asciiLower(error.message());
  switch (qdl::resolveServerType(type)) {
    case TServerType::stInterBase:
      return containsAll(message, {u"duplicate value", u"unique index"}) ||
             containsAll(message, {u"violation", u"unique key"});
    case TServerType::stOracle:
      return oracleKind(error) == ErrorKind::DuplicateKey;
    case TServerType::stSqlServer:
      return containsAll(message, {u"doppeltem schlüssel", u"eindeutigen"}) ||
             message.contains(u"unique");
    case TServerType::stMySql:
    case TServerType::stCurrent:
      break;
  }
  return false;
}

bool IsForeignKeyError(const db::SqlError& error, TServerType type) {
  if (const auto known = byKind(error, {ErrorKind::ForeignKey})) return *known;
  const QString message = asciiLower(error.message());
  switch (qdl::resolveServerType(type)) {
    case TServerType::stInterBase:
      return containsAll(message, {u"foreign", u"key"});
    case TServerType::stOracle:
      return oracleKind(error) == ErrorKind::ForeignKey;
    case TServerType::stSqlServer:
    case TServerType::stMySql:
    case TServerType::stCurrent:
      break;
  }
  return false;
}

bool IsConnectionLostError(const db::SqlError& error, TServerType type) {
  if (const auto known = byKind(error, {ErrorKind::LostConnection})) return *known;
  const TServerType resolved = qdl::resolveServerType(type);
  if (resolved == TServerType::stOracle) return oracleKind(error) == ErrorKind::LostConnection;
  if (!error.codes().empty()) return false;
  const QString message = asciiLower(error.message());
  return resolved == TServerType::stInterBase &&
         message.contains(u"unable to complete network request");
}

namespace qdl {

bool isRecordConflictError(const db::SqlError& error, TServerType type) {
  if (const auto known = byKind(error, {ErrorKind::UpdateConflict, ErrorKind::LockConflict}))
    return *known;
  if (resolveServerType(type) != TServerType::stOracle) return false;
  const ErrorKind kind = oracleKind(error);
  return kind == ErrorKind::UpdateConflict || kind == ErrorKind::LockConflict;
}

bool isStringTruncationError(const db::SqlError& error, TServerType type) {
  constexpr std::intptr_t kStringTruncation = 335544914;  // isc_string_truncation
  if (error.hasCode(kStringTruncation)) return true;
  if (resolveServerType(type) != TServerType::stInterBase) return false;
  return asciiLower(error.message()).contains(u"string right truncation");
}

bool isNoPrivilegeError(const db::SqlError& error, TServerType type) {
  constexpr std::intptr_t kNoPrivilege = 335544352;  // isc_no_priv
  if (error.hasCode(kNoPrivilege)) return true;
  switch (resolveServerType(type)) {
    case TServerType::stInterBase:
      // QIBASE hands over the SQLCODE only.
      return error.sqlCode() == -551 || asciiLower(error.message()).contains(u"no permission for");
    case TServerType::stOracle: {
      static const QRegularExpression ora(QStringLiteral("ORA-(01031|00942)\\b"));
      return error.hasCode(1031) || error.hasCode(942) || ora.match(error.message()).hasMatch();
    }
    default:
      return false;
  }
}

}  // namespace qdl
