#pragma once
// A start that nobody watches (--screenshot, --quit-when-shown): a dialog of the start would wait
// for an answer that never comes, so the start ends at once with a message instead.

#include <QtCore/QString>

namespace qdl {

// The option that makes the start unattended; empty (the default) for a start with a user.
// Unattended, message boxes write their text to standard error and take the cautious answer.
void setUnattendedStart(const QString& option);
// Whether the start may show `dialog` (its German name, for the message). Unattended it may not:
// the message goes to standard error and the caller ends its step as if cancelled.
bool dialogAllowedAtStart(const QString& dialog);

}  // namespace qdl
