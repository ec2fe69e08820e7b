#pragma once
// The windows of the framework's own tables, which their record objects open by class name.

namespace qdl {

// Registers the search and edit windows of the languages and the help texts with the form
// registry; the program calls it at start.
void registerFrameworkTableForms();

}  // namespace qdl
