#pragma once
// The shell's answers to the areas' questions (qdl::ShellServices): the data module's Quarn link,
// the company of the run's database, the logged-in operator's special rights and the password
// prompt.

namespace qdl {

// Installs the shell's answers; the program's start does it once.
void installShellServices();

}  // namespace qdl
