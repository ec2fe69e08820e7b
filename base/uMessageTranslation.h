#pragma once
// The framework's standard messages pass through the translation service once it exists; until
// then (and in tests) they stay German.

#include <QtCore/QString>

#include <functional>

QString TranslateMessageText(const QString& text);
// An empty function switches translation off.
void SetMessageTranslator(std::function<QString(const QString&)> translator);
