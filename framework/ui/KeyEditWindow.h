#pragma once
// The edit window of a record named by its key (a profession, a document group, an institution;
// the catalogues add their descriptions): the key line with its caption and its column's width,
// refused while empty.

#include "framework/ui/fBaseEditMaster.h"

namespace qdl {

class KeyEditWindow : public TfmBaseEditMaster {
  Q_OBJECT

 public:
  KeyEditWindow(QWidget* parent, const QString& title, const QString& keyCaption, int keyLength);

  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;

 protected:
  // For a window whose design captions the key and sets its width later (a catalogue).
  explicit KeyEditWindow(QWidget* parent) : TfmBaseEditMaster(parent) {}
};

}  // namespace qdl
