#pragma once
// The structure update's work on the care cases: UK_BETREUUNG makes the case number unique.

#include "framework/data/UniqueKeyStep.h"

namespace qdl {

inline constexpr UniqueKeyStep kUniqueCareCaseNumbers{99, "BETREUUNG", "UK_BETREUUNG"};

}  // namespace qdl
