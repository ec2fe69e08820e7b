#pragma once
// One scanned page for the program: opens SANE, lets the user choose in the scan dialog and
// returns the page.

#include "platform/scan/PageReader.h"

#include <QtGui/QImage>

#include <functional>

class QWidget;

namespace scan {

class ScanDialog;

enum class AcquireResult { Unavailable, Cancelled, Failed, Captured };

struct Acquired {
  AcquireResult Result = AcquireResult::Unavailable;
  QImage Image;
  QString Error;  // why SANE would not start or the scan failed
};

// Runs the scan dialog in place of the user (tests); the default shows it modally.
using ScanDialogDriver = std::function<void(ScanDialog&)>;
void setScanDialogDriver(ScanDialogDriver driver);

// Unavailable when SANE does not start or finds no scanner; otherwise what the dialog ended with.
Acquired acquirePage(QWidget* parent);

}  // namespace scan
