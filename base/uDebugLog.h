#pragma once
// The debug log of the data framework: labelled texts (failed statements, exceptions). Where the
// entries go is set by the program's logging set-up; without one they go to Qt's message log.
// Never hand it a password.

#include <QtCore/QString>

#include <functional>

namespace qdl {

void debugLog(const QString& label, const QString& text);
// An empty function restores the default destination.
void setDebugLogSink(std::function<void(const QString& label, const QString& text)> sink);

}  // namespace qdl
