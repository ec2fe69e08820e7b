#pragma once
// Recognition of duplicate-key, foreign-key, lost-connection and concurrent-change errors.

#include "uServerType.h"

#include "platform/sql/SqlError.h"

bool IsDuplicateKeyError(const db::SqlError& error, TServerType type = TServerType::stCurrent);
bool IsForeignKeyError(const db::SqlError& error, TServerType type = TServerType::stCurrent);
bool IsConnectionLostError(const db::SqlError& error, TServerType type = TServerType::stCurrent);
// Another transaction changed or locked the row (update conflict, deadlock, lock conflict or time-out).
bool IsRecordConflictError(const db::SqlError& error, TServerType type = TServerType::stCurrent);
