/*
 * Edits an institution by its key alone, leaving the work to KeyEditWindow.
 */
#include "care/fInstitutionEdit.h"

// 50: the column's width.
TfmInstitutionEdit::TfmInstitutionEdit(QWidget* parent)
    : KeyEditWindow(parent, QStringLiteral("Institution Detail"), QStringLiteral("Institution"),
                    50) {
  setObjectName(QStringLiteral("fmInstitutionEdit"));
}
