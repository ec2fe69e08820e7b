#pragma once
// The edit window of a mail-merge document group: only its name.

#include "framework/ui/KeyEditWindow.h"

class TfmSeriendruck_gruppeEdit : public qdl::KeyEditWindow {
  Q_OBJECT

 public:
  explicit TfmSeriendruck_gruppeEdit(QWidget* parent = nullptr);
};
