/*
 * Lets the user choose a device and its settings, then reads one page and closes with the outcome.
 * Choosing a device reloads the mode and resolution lists through the session; Scan() hands the
 * choices to a PageReader, waits for it and keeps a copy of its page. While reader_ is set a read
 * is running, and both Scan() and reject() decide by that.
 */
#include "platform/scan/ScanDialog.h"

#include "base/CancellableWork.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace scan {

ScanDialog::ScanDialog(Session& session, const QList<Device>& devices, QWidget* parent)
    : QDialog(parent), session_(session) {
  setObjectName(QStringLiteral("ScanDialog"));
  setWindowTitle(QStringLiteral("Scannen"));
  cbDevice = new QComboBox(this);
  cbDevice->setObjectName(QStringLiteral("cbDevice"));
  // The caption is only shown; the SANE name travels as item data and is what opens the device.
  for (const Device& device : devices) cbDevice->addItem(device.Caption(), device.Name);
  cbMode = new QComboBox(this);
  cbMode->setObjectName(QStringLiteral("cbMode"));
  cbResolution = new QComboBox(this);
  cbResolution->setObjectName(QStringLiteral("cbResolution"));
  pbScan = new QProgressBar(this);
  pbScan->setObjectName(QStringLiteral("pbScan"));
  pbScan->setRange(0, 100);
  pbScan->setValue(0);
  laStatus = new QLabel(this);
  laStatus->setObjectName(QStringLiteral("laStatus"));
  sbScan = new QPushButton(QStringLiteral("Scannen"), this);
  sbScan->setObjectName(QStringLiteral("sbScan"));
  sbScan->setDefault(true);
  sbAbort = new QPushButton(QStringLiteral("Abbrechen"), this);
  sbAbort->setObjectName(QStringLiteral("sbAbort"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Scanner"), cbDevice);
  form->addRow(QStringLiteral("Modus"), cbMode);
  form->addRow(QStringLiteral("Auflösung (dpi)"), cbResolution);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(sbScan, QDialogButtonBox::AcceptRole);
  buttons->addButton(sbAbort, QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(pbScan);
  layout->addWidget(laStatus);
  layout->addWidget(buttons);

  // Connected after the devices were added, since the first addItem already changes the current
  // index. The direct call below loads the options of the first device instead.
  connect(cbDevice, &QComboBox::currentIndexChanged, this, [this] { LoadDeviceOptions(); });
  connect(sbScan, &QPushButton::clicked, this, [this] { Scan(); });
  connect(sbAbort, &QPushButton::clicked, this, [this] { reject(); });
  LoadDeviceOptions();
}

ScanDialog::~ScanDialog() = default;

void ScanDialog::LoadDeviceOptions() {
  // Cleared before reading, so a device that cannot be opened leaves both lists empty. Settings()
  // then yields an empty mode and resolution 0, which keep the device's own values.
  cbMode->clear();
  cbResolution->clear();
  DeviceOptions options;
  if (!session_.ReadOptions(cbDevice->currentData().toString(), options)) {
    laStatus->setText(session_.Error());
    return;
  }
  laStatus->clear();
  cbMode->addItems(options.Modes);
  cbMode->setCurrentText(options.Mode);
  for (int dpi : options.Resolutions) cbResolution->addItem(QString::number(dpi), dpi);
  // A resolution that is not in the list gives index -1, no selection, and Settings() reads that
  // as 0.
  cbResolution->setCurrentIndex(cbResolution->findData(options.Resolution));
}

ScanSettings ScanDialog::Settings() const {
  return {cbDevice->currentData().toString(), cbMode->currentText(),
          cbResolution->currentData().toInt()};
}

void ScanDialog::Scan() {
  if (reader_) return;
  // Nothing enables these again, because each finished read closes the dialog.
  for (QWidget* control : {static_cast<QWidget*>(cbDevice), static_cast<QWidget*>(cbMode),
                           static_cast<QWidget*>(cbResolution), static_cast<QWidget*>(sbScan)})
    control->setEnabled(false);
  laStatus->setText(QStringLiteral("Die Seite wird gescannt ..."));
  reader_ = std::make_unique<PageReader>(Settings());
  // The reader's signals come to the reader, outside the window: they run while the window's
  // own code waits.
  connect(reader_.get(), &PageReader::Progress, reader_.get(),
          [bar = pbScan](int percent) { bar->setValue(percent); });
  // The lambdas below hold a reference to this local, so the reader has to be gone before Scan()
  // returns.
  bool finished = false;
  connect(reader_.get(), &PageReader::Finished, reader_.get(), [&finished] { finished = true; });
  reader_->Start();
  qdl::runCancellable(QStringLiteral("Die Seite wird gescannt …"),
                      qdl::CancellableWait{[&finished] { return finished; },
                                           [reader = reader_.get()] { reader->Cancel(); }});
  // Result() refers to a member of the reader, so the page is copied before the reader is
  // destroyed.
  result_ = reader_->Result();
  // Must come before reject(), which merely cancels while a reader exists and would leave the
  // dialog open.
  reader_.reset();
  if (result_.Status == PageStatus::Captured)
    accept();
  else
    reject();
}

void ScanDialog::reject() {
  // A running read ends through its cancel (button, Escape or the window's close); Scan() then
  // closes the dialog.
  if (reader_)
    reader_->Cancel();
  else
    QDialog::reject();
}

}  // namespace scan
