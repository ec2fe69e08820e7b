#pragma once
// The framework's message dialogs and reconnect prompt as real Qt dialogs (QMessageBox).

#include "base/uMessageDialogs.h"
#include "framework/sql/uConnectionGuard.h"

namespace qdl {

class QtMessageDialogService : public qdl::MessageDialogService {
 public:
  ~QtMessageDialogService() override;
  int Show(const QString& text, qdl::MsgDlgType type, std::uint32_t buttons) override;
  int ShowWithDefault(const QString& text, qdl::MsgDlgType type, std::uint32_t buttons,
                      qdl::MsgDlgButton defaultButton) override;
  // Nested calls are counted; the cursor returns when the last one ends.
  void SetWaitCursor(bool on) override;

 private:
  int waitCursorDepth_ = 0;
};

// "Die Datenbankverbindung ging verloren." with Abort and Retry.
class QtReconnectPrompt : public ReconnectPrompt {
 public:
  bool AskRetry(const QString& message) override;
};

// Installs both as the framework's services, and the wait window of cancellable work
// (start-up of the program with a window).
void installQtDialogServices();

}  // namespace qdl
