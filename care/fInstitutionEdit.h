#pragma once
// The edit window of an institution: only its name, the key of the row.

#include "framework/ui/fBaseEditMaster.h"

class TfmInstitutionEdit : public TfmBaseEditMaster {
  Q_OBJECT

 public:
  explicit TfmInstitutionEdit(QWidget* parent = nullptr);

  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
};
