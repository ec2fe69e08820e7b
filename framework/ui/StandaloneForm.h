#pragma once
// A framework window that is neither a list nor an edit window (an overview of its own kind):
// the main menu's class collector brings an open one back, it shows itself restored and in
// front, modally until it closes, and it frees itself. It takes no start parameters.

#include "base/uMessageDialogs.h"
#include "framework/data/uFormInterfaces.h"
#include "framework/ui/FrameworkForm.h"
#include "framework/ui/ModalLoop.h"

namespace qdl {

template <class Window>
class StandaloneForm : public FrameworkForm<Window, BaseForm> {
 public:
  using FrameworkForm<Window, BaseForm>::FrameworkForm;

  void ShowNonModal() override {
    if (this->isMinimized()) this->showNormal();
    this->show();
    this->raise();
    this->activateWindow();
  }
  // Returns when the window is closed (it frees itself then).
  int ShowModal() override {
    modalLoop_.Run(*this);
    return mrCancel;
  }
  void Release() override { this->deleteLater(); }

 private:
  ModalLoop modalLoop_;
};

}  // namespace qdl
