#include "addresses/fBerufEdit.h"

#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QLabel>

TfmBerufEdit::TfmBerufEdit(QWidget* parent) : TfmBaseEditMaster(parent) {
  setObjectName(QStringLiteral("fmBerufEdit"));
  setWindowTitle(QStringLiteral("Beruf Detail"));
  laBez->setText(QStringLiteral("Beruf"));
  edvKey->setMaxLength(100);
}

bool TfmBerufEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  return true;
}
