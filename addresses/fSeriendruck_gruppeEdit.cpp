/*
 * Sets up a KeyEditWindow for the group's name and gives it an object name.
 */
#include "addresses/fSeriendruck_gruppeEdit.h"

TfmSeriendruck_gruppeEdit::TfmSeriendruck_gruppeEdit(QWidget* parent)
    : KeyEditWindow(parent, QStringLiteral("Seriendruckgruppe"), QStringLiteral("Gruppe"), 100) {
  setObjectName(QStringLiteral("fmSeriendruck_gruppeEdit"));
}
