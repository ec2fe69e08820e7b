#include "base/uMessageTranslation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

namespace qdl {

namespace {
std::function<QString(const QString&)>& translatorFunction() {
  static std::function<QString(const QString&)> translator;
  return translator;
}
}  // namespace

QString translateMessageText(const QString& text) {
  // The dictionaries are the window's thread's: a look-up collects unknown texts into them, so a
  // text made on a helper (the lost link of a bounded call) stays German.
  const QCoreApplication* application = QCoreApplication::instance();
  if (application && QThread::currentThread() != application->thread()) return text;
  const auto& translator = translatorFunction();
  return translator ? translator(text) : text;
}

void setMessageTranslator(std::function<QString(const QString&)> translator) {
  translatorFunction() = std::move(translator);
}

}  // namespace qdl
