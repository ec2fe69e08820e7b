#pragma once
// Firebird status vectors turned into db::SqlError.

#include "platform/sql/SqlError.h"

#include <cstdint>
#include <vector>

namespace Firebird {
class IStatus;
class FbException;
}  // namespace Firebird

namespace db::fb {

// The meaning of a list of GDS codes; a lost connection wins over everything else.
ErrorKind classifyGdsCodes(const std::vector<std::intptr_t>& codes);

// Every GDS code of a status vector, in order.
std::vector<std::intptr_t> gdsCodes(const std::intptr_t* vector);

SqlError toSqlError(Firebird::IStatus* status, const QString& statement = {});
SqlError toSqlError(const Firebird::FbException& error, const QString& statement = {});

}  // namespace db::fb
