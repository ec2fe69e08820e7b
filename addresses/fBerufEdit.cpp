/*
 * Sets up the edit window for a row of Beruf.
 */
#include "addresses/fBerufEdit.h"

TfmBerufEdit::TfmBerufEdit(QWidget* parent)
    : KeyEditWindow(parent, QStringLiteral("Beruf Detail"), QStringLiteral("Beruf"), 100) {
  setObjectName(QStringLiteral("fmBerufEdit"));
}
