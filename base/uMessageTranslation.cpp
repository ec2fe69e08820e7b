#include "base/uMessageTranslation.h"

namespace qdl {

namespace {
std::function<QString(const QString&)>& translatorFunction() {
  static std::function<QString(const QString&)> translator;
  return translator;
}
}  // namespace

QString translateMessageText(const QString& text) {
  const auto& translator = translatorFunction();
  return translator ? translator(text) : text;
}

void setMessageTranslator(std::function<QString(const QString&)> translator) {
  translatorFunction() = std::move(translator);
}

}  // namespace qdl
