#pragma once
// Work on a thread of its own that nobody waits for: a connect to a server that may not answer,
// a statement's end through a further attachment. The program's end waits a moment for such
// threads still at work (the longest `endWait` any of them asked for), so that the client
// library they use outlives them.

#include <chrono>
#include <functional>

namespace db {

// Starts `work` detached. It must not throw.
void runDetached(std::function<void()> work, std::chrono::seconds endWait);

}  // namespace db
