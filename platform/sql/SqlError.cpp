/*
 * Builds database errors as exceptions without setters, so adding a statement means constructing a
 * new one.
 */
#include "platform/sql/SqlError.h"

#include <algorithm>

namespace db {

// The base class holds the text as UTF-8 for what(), while message_ keeps the QString.
SqlError::SqlError(const QString& message, ErrorKind kind, std::vector<std::intptr_t> codes,
                   int sqlCode, const QString& statement)
    : std::runtime_error(message.toStdString()),
      message_(message),
      kind_(kind),
      codes_(std::move(codes)),
      sqlCode_(sqlCode),
      statement_(statement) {}

bool SqlError::hasCode(std::intptr_t code) const {
  // False for an empty list.
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

// Replaces any earlier statement; kind and codes carry over, so callers' checks still answer
// alike.
SqlError SqlError::withStatement(const QString& statement) const {
  return SqlError(message_, kind_, codes_, sqlCode_, statement);
}

SqlError stoppedCall(std::vector<std::intptr_t> codes, int sqlCode, const QString& statement) {
  return SqlError(QStringLiteral("Der Vorgang wurde abgebrochen."), ErrorKind::Cancelled,
                  std::move(codes), sqlCode, statement);
}

}  // namespace db
