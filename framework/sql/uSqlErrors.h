#pragma once
// Recognition of duplicate-key, foreign-key, lost-connection, concurrent-change and
// string-truncation errors.

#include "framework/sql/uServerType.h"
#include "platform/sql/SqlError.h"

bool IsDuplicateKeyError(const db::SqlError& error, TServerType type = TServerType::stCurrent);
bool IsForeignKeyError(const db::SqlError& error, TServerType type = TServerType::stCurrent);
bool IsConnectionLostError(const db::SqlError& error, TServerType type = TServerType::stCurrent);

namespace qdl {

// Another transaction changed or locked the row (update conflict, deadlock, lock conflict or
// time-out).
bool isRecordConflictError(const db::SqlError& error, TServerType type = TServerType::stCurrent);
// A text was longer than the column or parameter it was to go into ("string right truncation").
bool isStringTruncationError(const db::SqlError& error, TServerType type = TServerType::stCurrent);
// The account lacks a right on what the statement names (Firebird "no permission for ...";
// Oracle ORA-01031, or ORA-00942, which Oracle says of a table the account may not see).
bool isNoPrivilegeError(const db::SqlError& error, TServerType type = TServerType::stCurrent);

}  // namespace qdl
