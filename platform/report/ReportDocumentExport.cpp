#include "platform/report/ReportDocumentExport.h"

#include "base/FileDialogFolder.h"
#include "base/uMessageDialogs.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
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

void setDocumentExportChooser(DocumentExportChooser chooser) {
  installedDocumentExportChooser() = std::move(chooser);
}

bool exportDocumentAs(const Document& document, QWidget* parent) {
  const DocumentExportChooser& chooser = installedDocumentExportChooser();
  const DocumentExportTarget target =
      chooser ? chooser(parent) : chooseDocumentExportInDialog(parent);
  if (target.FileName.isEmpty() || !target.Device) return false;
  try {
    target.Device->Create(target.FileName)->Output(document);
  } catch (const std::exception& error) {
    qdl::messageDlg(QString::fromUtf8(error.what()), qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  qdl::messageDlg(QStringLiteral("Die Datei %1 wurde gespeichert.")
                      .arg(QDir::toNativeSeparators(QFileInfo(target.FileName).absoluteFilePath())),
                  qdl::MsgDlgType::mtInformation, qdl::mbOK);
  return true;
}

}  // namespace report
