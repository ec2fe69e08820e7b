#pragma once
// The edit window of a record that is its key alone (a profession, a document group): the key
// line with its caption and its column's width, refused while empty.

#include "framework/ui/fBaseEditMaster.h"

namespace qdl {

class KeyEditWindow : public TfmBaseEditMaster {
  Q_OBJECT

 public:
  KeyEditWindow(QWidget* parent, const QString& title, const QString& keyCaption, int keyLength);

  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
};

}  // namespace qdl
