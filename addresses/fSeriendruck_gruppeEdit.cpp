#include "addresses/fSeriendruck_gruppeEdit.h"

#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QLabel>

TfmSeriendruck_gruppeEdit::TfmSeriendruck_gruppeEdit(QWidget* parent) : TfmBaseEditMaster(parent) {
  setObjectName(QStringLiteral("fmSeriendruck_gruppeEdit"));
  setWindowTitle(QStringLiteral("Seriendruckgruppe"));
  laBez->setText(QStringLiteral("Gruppe"));
  edvKey->setMaxLength(100);
}

bool TfmSeriendruck_gruppeEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  return true;
}
