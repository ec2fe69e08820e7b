#pragma once
// The structure update's work on memberships: data steps 4 to 6 save every membership through
// its record class (each save derives the export texts and the exit date), and a structure step
// gives the membership number its unique index.

class TDBStrukturUpdateBase;
class TSchemaRegistry;

namespace qdl {

// The structure step that makes Mitgliedschaft.VKEY unique (the next free number after the
// fixed history and the shell's steps).
inline constexpr int kUniqueMembershipKeyStep = 96;

// Saves every membership in the order of its ID, with the progress text of data step `step`; a
// failed save is logged and the step goes on.
void saveEveryMembership(TDBStrukturUpdateBase& engine, int step);

// The unique index UK_MITGLIEDSCHAFT on Mitgliedschaft.VKEY. A database that already holds a
// number twice keeps working without it; the log names the numbers to clean up.
void addUniqueMembershipKey(TDBStrukturUpdateBase& engine);

// Data steps 4 to 6 and the structure step.
void registerMembersDataSteps(TSchemaRegistry& registry);

}  // namespace qdl
