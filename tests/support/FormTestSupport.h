#pragma once
// What the window tests of the business areas share: the application, a message service that
// records what it was asked to show, the values of a list's grid, and typing into controls as
// the operator does.

#include "framework/ui/fBaseChecks.h"
#include "framework/ui/fBaseSearch.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QApplication>

#include <string>

namespace testsupport {

// The test program's one application object, made on first call under the program's name (the
// name picks the per-program files the framework keeps).
inline QApplication& formsApplication(const char* programName) {
  static int argc = 1;
  static std::string name;
  static char* argv[] = {nullptr, nullptr};
  if (!QApplication::instance()) {
    name = programName;
    argv[0] = name.data();
    new QApplication(argc, argv);
  }
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// Frees the windows that closed with deleteLater.
inline void processDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The values of a field in a list's grid, top to bottom.
inline QStringList listValues(const TfmBaseSearch& list, const QString& field) {
  const grid::QueryModel* model = list.dxDBGrid->QueryModel();
  const int index = model->Store().FieldIndex(field);
  QStringList values;
  for (int row = 0; row < model->rowCount(); ++row)
    values << model->Store().Value(row, index).toString();
  return values;
}

inline void typeText(TfmBaseChecks& form, TEnhEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setModified(true);
  form.ControlExit(edit);
}

}  // namespace testsupport
