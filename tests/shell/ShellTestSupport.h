#pragma once
// What the shell's widget tests share: their application object, the check of their forms'
// components (tests/support/FormComponents.h) and the framework's own hooks put back after a
// case that registered the program's parts.

#include "framework/ui/SearchLayouts.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/fBase.h"
#include "members/DuesLedgerLink.h"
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

// The framework's own in place of the hooks qdl::registerProgramParts puts in: a case that
// registered the program's parts calls it when it ends, so that the process's later cases do
// not meet stored grid layouts (a table their databases lack) or the program's shell services.
inline void PutBackProgramHooks() {
  qdl::setHelpLookup({});
  qdl::installDuesPosting({});
  qdl::setSearchLayoutStore(nullptr);
  qdl::setShellServices(nullptr);
}

}  // namespace shelltest
