#include "base/uMessageTranslation.h"

namespace {
std::function<QString(const QString&)>& translatorFunction() {
  static std::function<QString(const QString&)> translator;
  return translator;
}
}  // namespace

QString TranslateMessageText(const QString& text) {
  const auto& translator = translatorFunction();
  return translator ? translator(text) : text;
}

void SetMessageTranslator(std::function<QString(const QString&)> translator) {
  translatorFunction() = std::move(translator);
}
