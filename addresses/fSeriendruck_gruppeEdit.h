#pragma once
// The edit window of a mail-merge document group: only its name.

#include "framework/ui/fBaseEditMaster.h"

class TfmSeriendruck_gruppeEdit : public TfmBaseEditMaster {
  Q_OBJECT

 public:
  explicit TfmSeriendruck_gruppeEdit(QWidget* parent = nullptr);

  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
};
