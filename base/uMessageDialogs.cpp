#include "base/uMessageDialogs.h"

#include "base/uDebugLog.h"

namespace {
std::shared_ptr<TMessageDialogService>& serviceInstance() {
  static std::shared_ptr<TMessageDialogService> service;
  return service;
}
}  // namespace

void SetMessageDialogService(std::shared_ptr<TMessageDialogService> service) {
  serviceInstance() = std::move(service);
}

TMessageDialogService* MessageDialogService() { return serviceInstance().get(); }

int MessageDlg(const QString& text, TMsgDlgType type, std::uint32_t buttons) {
  if (auto* service = MessageDialogService()) return service->Show(text, type, buttons);
  DebugLog(QStringLiteral("MessageDlg"), text);
  if (buttons & mbNo) return mrNo;
  if (buttons & mbCancel) return mrCancel;
  return mrOk;
}

TWaitCursor::TWaitCursor() {
  if (auto* service = MessageDialogService()) service->SetWaitCursor(true);
}

TWaitCursor::~TWaitCursor() {
  if (auto* service = MessageDialogService()) service->SetWaitCursor(false);
}
