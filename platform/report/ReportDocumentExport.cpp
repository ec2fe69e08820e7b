#include "platform/report/ReportDocumentExport.h"

#include "base/FileDialogFolder.h"
#include "base/uMessageDialogs.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QFileDialog>

namespace report {

namespace {

DocumentExportChooser& installedDocumentExportChooser() {
  static DocumentExportChooser chooser;
  return chooser;
}

DocumentExportTarget chooseDocumentExportInDialog(QWidget* parent) {
  QStringList filters;
  for (const FileDeviceInfo& device : fileDevices()) filters << device.FileFilter;
  QString chosenFilter;
  const QString fileName =
      QFileDialog::getSaveFileName(parent, QString(), qdl::fileDialogFolder(),
                                   filters.join(QStringLiteral(";;")), &chosenFilter);
  if (fileName.isEmpty()) return {};
  qdl::rememberFileDialogChoice(fileName);
  const qsizetype chosen = std::max<qsizetype>(0, filters.indexOf(chosenFilter));
  return {fileName, &fileDevices()[static_cast<size_t>(chosen)]};
}

}  // namespace

QString withDeviceExtension(const QString& fileName, const FileDeviceInfo& device) {
  if (device.DefaultExtension.isEmpty()) return fileName;
  // Every ending the device's filter lists counts ("*.jpg *.jpeg", "*.html *.htm").
  static const QRegularExpression pattern(QStringLiteral("\\*(\\.[^\\s)*;]+)"));
  QStringList endings{u'.' + device.DefaultExtension};
  for (auto match = pattern.globalMatch(device.FileFilter); match.hasNext();)
    endings << match.next().captured(1);
  for (const QString& ending : endings)
    if (fileName.endsWith(ending, Qt::CaseInsensitive)) return fileName;
  return fileName + endings.constFirst();
}

void setDocumentExportChooser(DocumentExportChooser chooser) {
  installedDocumentExportChooser() = std::move(chooser);
}

bool exportDocumentAs(const Document& document, QWidget* parent) {
  const DocumentExportChooser& chooser = installedDocumentExportChooser();
  const DocumentExportTarget target =
      chooser ? chooser(parent) : chooseDocumentExportInDialog(parent);
  if (target.FileName.isEmpty() || !target.Device) return false;
  const QString fileName = withDeviceExtension(target.FileName, *target.Device);
  QString note;
  try {
    const std::unique_ptr<Device> device = target.Device->Create(fileName);
    device->Output(document);
    note = device->Note();
  } catch (const std::exception& error) {
    qdl::messageDlg(QString::fromUtf8(error.what()), qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  qdl::messageDlg(QStringLiteral("Die Datei %1 wurde gespeichert.")
                          .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())) +
                      note,
                  qdl::MsgDlgType::mtInformation, qdl::mbOK);
  return true;
}

}  // namespace report
