#pragma once
// What the program sent to stop a call: each cancel of an attachment's running call and each end
// of a link from the client's side, told with the attachment's handle (the same number for every
// stop of one attachment) from the thread that sent it. Tests count it: one stop of the operator
// cancels each attachment of its job once.

#include <cstdint>
#include <functional>

namespace db {

enum class SentStop { Cancel, LinkEnd };

using SentStopObserver = std::function<void(std::uintptr_t attachment, SentStop stop)>;

// Told every stop sent from then on; empty: nothing is told.
void setSentStopObserver(SentStopObserver observer);

// For the backends, as they send it.
void tellSentStop(std::uintptr_t attachment, SentStop stop) noexcept;

}  // namespace db
