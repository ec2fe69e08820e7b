#include "framework/sql/uSqlErrors.h"

#include <initializer_list>
#include <optional>

// The backend classifies an error from the server's own codes (Firebird: the GDS codes of the
// status vector); that answer counts first. Only an error it could not classify is recognised
// by the fragments of its message, as servers and drivers word them. A lost connection is never
// taken from the message of an error that carries codes: the message may quote the statement's
// own text, and a statement taken for a lost connection is run again.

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

bool containsAny(const QString& message, std::initializer_list<const char16_t*> fragments) {
  for (const char16_t* fragment : fragments) {
    if (message.contains(QStringView(fragment))) return true;
  }
  return false;
}

// nullopt when the backend left the error unclassified and the message has to decide.
std::optional<bool> byKind(const db::SqlError& error, std::initializer_list<ErrorKind> kinds) {
  if (error.kind() == ErrorKind::Other) return std::nullopt;
  for (ErrorKind kind : kinds) {
    if (error.kind() == kind) return true;
  }
  return false;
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
      return message.contains(u"ora-00001");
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
      return message.contains(u"ora-02292");
    case TServerType::stSqlServer:
    case TServerType::stMySql:
    case TServerType::stCurrent:
      break;
  }
  return false;
}

bool IsConnectionLostError(const db::SqlError& error, TServerType type) {
  if (const auto known = byKind(error, {ErrorKind::LostConnection})) return *known;
  if (!error.codes().empty()) return false;
  const QString message = asciiLower(error.message());
  switch (qdl::resolveServerType(type)) {
    case TServerType::stInterBase:
      return message.contains(u"unable to complete network request");
    case TServerType::stOracle:
      return containsAny(message, {u"ora-12571", u"ora-03114", u"ora-03113"});
    case TServerType::stSqlServer:
    case TServerType::stMySql:
    case TServerType::stCurrent:
      break;
  }
  return false;
}

namespace qdl {

bool isRecordConflictError(const db::SqlError& error, TServerType /*type*/) {
  return byKind(error, {ErrorKind::UpdateConflict, ErrorKind::LockConflict}).value_or(false);
}

bool isStringTruncationError(const db::SqlError& error, TServerType type) {
  constexpr std::intptr_t kStringTruncation = 335544914;  // isc_string_truncation
  if (error.hasCode(kStringTruncation)) return true;
  if (resolveServerType(type) != TServerType::stInterBase) return false;
  return asciiLower(error.message()).contains(u"string right truncation");
}

}  // namespace qdl
