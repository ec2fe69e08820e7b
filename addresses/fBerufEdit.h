#pragma once
// The edit window of a profession: only its text, the key of the row.

#include "framework/ui/fBaseEditMaster.h"

class TfmBerufEdit : public TfmBaseEditMaster {
  Q_OBJECT

 public:
  explicit TfmBerufEdit(QWidget* parent = nullptr);

  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
};
