#pragma once
// What the escort window tests share: the application, a message service that records what it
// was asked to show, reading a list's grid and typing into controls as the operator does.

#include "base/uMessageDialogs.h"
#include "framework/ui/fBaseChecks.h"
#include "framework/ui/fBaseSearch.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QApplication>

namespace escorttest {

inline QApplication& escortApplication() {
  static int argc = 1;
  static char name[] = "test_care";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

inline void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class RecordingMessages : public qdl::MessageDialogService {
 public:
  int Show(const QString& text, qdl::MsgDlgType, std::uint32_t) override {
    texts << text;
    return answer;
  }
  QStringList texts;
  int answer = qdl::mrOk;
};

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

}  // namespace escorttest
