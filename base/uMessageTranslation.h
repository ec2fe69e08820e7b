#pragma once
// The framework's standard messages pass through the translation service once it exists; until
// then (and in tests) they stay German.

#include <QtCore/QString>

#include <functional>

namespace qdl {

// On the application's thread only (or where there is no application); elsewhere the text as it
// is.
QString translateMessageText(const QString& text);
// An empty function switches translation off.
void setMessageTranslator(std::function<QString(const QString&)> translator);

}  // namespace qdl
