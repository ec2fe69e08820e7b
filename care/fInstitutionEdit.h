#pragma once
// The edit window of an institution: only its name, the key of the row.

#include "framework/ui/KeyEditWindow.h"

class TfmInstitutionEdit : public qdl::KeyEditWindow {
  Q_OBJECT

 public:
  explicit TfmInstitutionEdit(QWidget* parent = nullptr);
};
