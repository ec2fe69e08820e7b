#pragma once
// What the shell's widget tests share: their application object and the check of their forms'
// components (tests/support/FormComponents.h).

#include "tests/support/FormComponents.h"

#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

namespace shelltest {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

}  // namespace shelltest
