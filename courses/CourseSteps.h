#pragma once
// The structure update's work on the courses: a structure step makes the course number unique,
// so that two seats drawing the same next number cannot both save it.

class TDBStrukturUpdateBase;

namespace qdl {

// The structure step that gives Kurs its unique index (the next free number after the steps
// registered before it).
inline constexpr int kUniqueCourseNumberStep = 101;

// UK_KURS on VKEY. A database that already holds a number twice keeps working without that
// index; the log names the numbers.
void addUniqueCourseNumbers(TDBStrukturUpdateBase& engine);

}  // namespace qdl
