/*
 * Sets up the inherited key line with a title, a caption and a length limit, and adds a refusal of
 * the empty key to the base's check.
 */
#include "framework/ui/KeyEditWindow.h"

#include "framework/ui/FieldCaptions.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QLabel>

namespace qdl {

KeyEditWindow::KeyEditWindow(QWidget* parent, const QString& title, const QString& keyCaption,
                             int keyLength)
    : TfmBaseEditMaster(parent) {
  setWindowTitle(title);
  laBez->setText(keyCaption);
  edvKey->setMaxLength(keyLength);
}

bool KeyEditWindow::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  // The base checks first and its refusal is final, so the test below only sees a control it
  // accepted.
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          emptyFieldMessage(edvKey, MsgCheckInput));
  return true;
}

}  // namespace qdl
