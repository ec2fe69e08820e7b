#pragma once
// The structure update's work on the escort service: a structure step makes the running number
// and the number within the year unique.

class TDBStrukturUpdateBase;
class TSchemaRegistry;

namespace qdl {

// The structure step that gives Begleitdienst its unique indexes (the next free number after
// the steps registered before it).
inline constexpr int kUniqueEscortNumberStep = 98;

// UK_BEGLEITDIENST on VKEY and UK_BEGLEITDIENST_JAHR_NUMMER on (JAHR, NUMMER), after a stored
// year or number 0 became NULL (what the record writes for "none"). A database that already
// holds a number twice keeps working without that index; the log names the numbers.
void addUniqueEscortNumbers(TDBStrukturUpdateBase& engine);

void registerEscortSteps(TSchemaRegistry& registry);

}  // namespace qdl
