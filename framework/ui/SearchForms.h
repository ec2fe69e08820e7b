#pragma once
// The search list classes the record objects open by name (their SearchFormClass).

namespace qdl {

// Registers "TfmBaseSearch" with the form registry; the program calls it at start.
void registerSearchForms();

}  // namespace qdl
