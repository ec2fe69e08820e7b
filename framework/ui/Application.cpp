/*
 * Runs Qt's event dispatch inside a catch-all, so an exception from a handler goes to
 * handlerFailed and notify returns false.
 */
#include "framework/ui/Application.h"

#include "framework/ui/JobRunner.h"

#include <exception>

namespace qdl {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    handlerFailed(std::current_exception());
    return false;
  }
}

}  // namespace qdl
