#include "care/fInstitutionEdit.h"

#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QLabel>

TfmInstitutionEdit::TfmInstitutionEdit(QWidget* parent) : TfmBaseEditMaster(parent) {
  setObjectName(QStringLiteral("fmInstitutionEdit"));
  setWindowTitle(QStringLiteral("Institution Detail"));
  laBez->setText(QStringLiteral("Institution"));
  edvKey->setMaxLength(50);  // the column's width
}

bool TfmInstitutionEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  return true;
}
