#pragma once
// The framework's standard messages pass through the translation service once it exists; until
// then (and in tests) they stay German.

#include <QtCore/QString>

#include <functional>

namespace qdl {

QString translateMessageText(const QString& text);
// An empty function switches translation off.
void setMessageTranslator(std::function<QString(const QString&)> translator);

}  // namespace qdl
