#pragma once
// SIGTERM (a logout, a `kill`) and SIGINT (Ctrl+C in a terminal) as requests to end, handled on the
// GUI thread once its event loop runs.

#include <functional>

namespace qdl {

// Installs the program's own handler for SIGTERM and SIGINT; each signal then calls `onRequest`
// on the GUI thread. Needs the application object and must come before the first database
// attachment: the Firebird client installs its own handlers there and calls the ones it finds
// after its own, while its own, left alone, would shut the engine down under the running program
// (or, when its shutdown thread missed the signal, do nothing at all). So the client is also told
// to keep its engine on such a signal. A later call only replaces `onRequest`.
void watchTerminationSignals(std::function<void()> onRequest);

}  // namespace qdl
