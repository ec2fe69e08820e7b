#pragma once
// The small dialog in which the user picks scanner, mode and resolution and scans one page.
// Scanning runs in a worker thread; the dialog shows its progress and can cancel it.

#include "platform/scan/PageReader.h"
#include "platform/scan/ScanSession.h"

#include <QtWidgets/QDialog>

#include <memory>

class QComboBox;
class QProgressBar;
class QPushButton;
class QLabel;

namespace scan {

class ScanDialog : public QDialog {
  Q_OBJECT
 public:
  ScanDialog(Session& session, const QList<Device>& devices, QWidget* parent = nullptr);
  ~ScanDialog() override;

  QComboBox* cbDevice = nullptr;
  QComboBox* cbMode = nullptr;
  QComboBox* cbResolution = nullptr;
  QProgressBar* pbScan = nullptr;
  QLabel* laStatus = nullptr;
  QPushButton* sbScan = nullptr;
  QPushButton* sbAbort = nullptr;

  // What the chosen controls say.
  ScanSettings Settings() const;
  // Reads one page with the chosen settings and waits for it as a job of the windows' runner
  // (qdl::runCancellable: the window paints its progress, and after a moment a window offers
  // "Abbrechen", which cancels). A captured page accepts the dialog; a cancelled or failed read
  // rejects it.
  void Scan();
  // The outcome of the last Scan(): Failed with no error before any scan.
  const Page& Result() const { return result_; }

  void reject() override;

 private:
  void LoadDeviceOptions();

  Session& session_;
  std::unique_ptr<PageReader> reader_;
  Page result_;
};

}  // namespace scan
