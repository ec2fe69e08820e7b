#pragma once
// The structure step the program's database stands at, beside the steps this program knows. A
// later version that updated the database may have changed what this version's statements rely
// on, as a step can fence off the work of earlier versions.

#include "platform/sql/SqlConnection.h"

#include <optional>

namespace qdl {

// The last structure step the database went through (one below the next step its version table
// `Version` names); nothing when the table holds no row. Raises when it cannot be read.
std::optional<int> databaseStructureStep(db::Connection& connection);
// The last structure step this program knows: the fixed history and the steps its parts
// registered.
int programStructureStep();

}  // namespace qdl
