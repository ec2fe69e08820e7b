#pragma once
// The edit window of a profession: only its text, the key of the row.

#include "framework/ui/KeyEditWindow.h"

class TfmBerufEdit : public qdl::KeyEditWindow {
  Q_OBJECT

 public:
  explicit TfmBerufEdit(QWidget* parent = nullptr);
};
