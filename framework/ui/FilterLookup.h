#pragma once
// The filter edits of a list that name a record of another table (country, language, district):
// its lookup button chooses the record in that table's list, and leaving the edit looks the
// typed key up.

class TBaseVKey;
class TEnhEdit;

namespace qdl {

// How the edit takes the chosen record: its key alone, with its ID in LookupID, or added to the
// keys already there, separated by ";".
enum class LookupTake { One, Collect };

// The lookup button: the record chosen in `lookup`'s list goes into the edit; nothing changes
// when none is chosen.
void takeLookupChoice(TEnhEdit& edit, TBaseVKey& lookup, LookupTake take);
// Leaving the edit: the record of its key, else the one chosen in the list, gives the edit its
// key and ID; an empty edit, one without `lookup`, or nothing found empties it. The key is
// compared as FindByVKey does with `caseSensitive`.
void confirmLookupFilter(TEnhEdit& edit, TBaseVKey* lookup, bool caseSensitive = false);

}  // namespace qdl
