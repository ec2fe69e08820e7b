#pragma once
// The structure update's work on the courses: UK_KURS makes the course number unique.

#include "framework/data/UniqueKeyStep.h"

namespace qdl {

inline constexpr UniqueKeyStep kUniqueCourseNumbers{101, "KURS", "UK_KURS"};

}  // namespace qdl
