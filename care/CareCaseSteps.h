#pragma once
// The structure update's work on the care cases: a structure step makes the case number unique,
// so that two seats drawing the same next number cannot both save it.

class TDBStrukturUpdateBase;

namespace qdl {

// The structure step that gives Betreuung its unique index (the next free number after the
// steps registered before it).
inline constexpr int kUniqueCareCaseNumberStep = 99;

// UK_BETREUUNG on VKEY. A database that already holds a number twice keeps working without that
// index; the log names the numbers.
void addUniqueCareCaseNumbers(TDBStrukturUpdateBase& engine);

}  // namespace qdl
