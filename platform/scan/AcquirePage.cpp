/*
 * Turns one user-driven scan into a single result: a SANE session supplies the devices, the dialog
 * scans with them, and the page it leaves behind is mapped to an AcquireResult. The session is
 * declared before the dialog, which keeps a reference to it, so it is destroyed after the dialog.
 */
#include "platform/scan/AcquirePage.h"

#include "platform/scan/ScanDialog.h"
#include "platform/scan/ScanSession.h"

namespace scan {

namespace {
ScanDialogDriver& dialogDriver() {
  static ScanDialogDriver driver;
  return driver;
}
}  // namespace

void setScanDialogDriver(ScanDialogDriver driver) { dialogDriver() = std::move(driver); }

Acquired acquirePage(QWidget* parent) {
  Session session;
  if (!session.IsOpen()) return {AcquireResult::Unavailable, {}, session.Error()};
  const QList<Device> devices = session.Devices();
  if (devices.isEmpty()) return {AcquireResult::Unavailable, {}, {}};
  ScanDialog dialog(session, devices, parent);
  // An empty driver tests false, so exec() runs unless one was set.
  if (dialogDriver())
    dialogDriver()(dialog);
  else
    dialog.exec();
  const Page& page = dialog.Result();
  switch (page.Status) {
    case PageStatus::Captured:
      return {AcquireResult::Captured, page.Image, {}};
    case PageStatus::Failed:
      // Closing the dialog before any scan leaves no error: that is a cancel as well.
      if (!page.Error.isEmpty()) return {AcquireResult::Failed, {}, page.Error};
      break;
    case PageStatus::Cancelled:
      break;
  }
  return {AcquireResult::Cancelled, {}, {}};
}

}  // namespace scan
