/*
 * Passes questions and the wait cursor to the installed MessageDialogService. With none installed,
 * a question goes to the debug log and is answered at once, so nothing waits for a user.
 */
#include "base/uMessageDialogs.h"

#include "base/uDebugLog.h"

namespace qdl {

namespace {
std::shared_ptr<MessageDialogService>& serviceInstance() {
  static std::shared_ptr<MessageDialogService> service;
  return service;
}
}  // namespace

void setMessageDialogService(std::shared_ptr<MessageDialogService> service) {
  serviceInstance() = std::move(service);
}

// The pointer is borrowed: installing another service can destroy the object behind it.
MessageDialogService* messageDialogService() { return serviceInstance().get(); }

namespace {
int unanswered(const QString& text, std::uint32_t buttons) {
  debugLog(QStringLiteral("MessageDlg"), text);
  // No is looked at first: Yes, No and Cancel together give mrNo.
  if (buttons & mbNo) return mrNo;
  if (buttons & mbCancel) return mrCancel;
  return mrOk;
}
}  // namespace

int messageDlg(const QString& text, MsgDlgType type, std::uint32_t buttons) {
  if (auto* service = messageDialogService()) return service->Show(text, type, buttons);
  return unanswered(text, buttons);
}

int messageDlg(const QString& text, MsgDlgType type, std::uint32_t buttons,
               MsgDlgButton defaultButton) {
  if (auto* service = messageDialogService())
    return service->ShowWithDefault(text, type, buttons, defaultButton);
  return unanswered(text, buttons);
}

namespace {
int& waitDepth() {
  static int depth = 0;
  return depth;
}
}  // namespace

WaitCursor::WaitCursor() {
  // Counted even without a service, so waitCursorShown() holds until the outermost of nested
  // cursors ends.
  ++waitDepth();
  if (auto* service = messageDialogService()) service->SetWaitCursor(true);
}

WaitCursor::~WaitCursor() {
  --waitDepth();
  if (auto* service = messageDialogService()) service->SetWaitCursor(false);
}

bool waitCursorShown() { return waitDepth() > 0; }

}  // namespace qdl
