#pragma once
// The windows of the framework's own tables, which their record objects open by class name.

namespace qdl {

// Registers the search and edit windows of the languages, the help texts and the presets with
// the form registry; the program calls it at start.
void registerFrameworkTableForms();

}  // namespace qdl
