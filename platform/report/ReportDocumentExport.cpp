/*
 * Takes a document from the choice of file and device to the written file and the closing message.
 * exportDocumentAs asks the installed chooser, or the save dialog when none is set, completes the
 * file name and calls writeDocument, which feeds the device page by page. Stops and failures
 * travel as exceptions and become messages only in exportDocumentAs, so a direct caller of
 * writeDocument must catch them itself.
 */
#include "platform/report/ReportDocumentExport.h"

#include "base/FileDialogFolder.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QFileDialog>

#include <optional>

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
  // Filters stand in the order of fileDevices(), so a filter's index is also its device's. A
  // filter not found gives -1, which becomes 0, the first device.
  const qsizetype chosen = std::max<qsizetype>(0, filters.indexOf(chosenFilter));
  return {fileName, &fileDevices()[static_cast<size_t>(chosen)]};
}

}  // namespace

QString withDeviceExtension(const QString& fileName, const FileDeviceInfo& device) {
  if (device.DefaultExtension.isEmpty()) return fileName;
  // Every ending the device's filter lists counts ("*.jpg *.jpeg", "*.html *.htm").
  static const QRegularExpression pattern(QStringLiteral("\\*(\\.[^\\s)*;]+)"));
  // The default extension comes first because constFirst() below appends it. With a filter listing
  // "*.jpg *.jpeg", "plan.jpeg" stays as it is and "plan" becomes "plan.jpg".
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

QString outputStoppedText() { return QStringLiteral("Die Ausgabe wurde abgebrochen."); }

QString writeDocument(const Document& document, const FileDeviceInfo& device,
                      const QString& fileName) {
  // One run, page by page and through End, where most devices build their file: "Abbrechen"
  // drops the file before it replaces an earlier one (a device left without End writes nothing),
  // also a click handled only as the window closes.
  const qdl::ProgressRun run;
  std::unique_ptr<Device> output = device.Create(fileName);
  std::optional<qdl::ProgressScope> progress;
  const int count = static_cast<int>(document.Pages.size());
  // A document of 49 pages gets no window, one of 50 does, unless a progress window is already
  // showing.
  if (count >= kExportProgressPages && !qdl::progressVisible()) {
    progress.emplace(QStringLiteral("Export der Daten"), true);
    progress->SetCount(count);
  }
  // The window closes first, so that a click it still holds counts.
  output->OnComplete = [&] {
    // The callback refers to this function's locals, so it may run only while writeDocument does,
    // as it does within End.
    progress.reset();
    qdl::throwIfStopped(run.Token());
  };
  output->BeginDocument(document);
  for (const Page& page : document.Pages) {
    qdl::throwIfStopped(run.Token());
    output->OutputPage(page);
    if (progress) progress->Step();
  }
  // Catches a stop made during the last page, before End starts building the file.
  qdl::throwIfStopped(run.Token());
  output->End();
  return output->Note();
}

bool exportDocumentAs(const Document& document, QWidget* parent) {
  const DocumentExportChooser& chooser = installedDocumentExportChooser();
  const DocumentExportTarget target =
      chooser ? chooser(parent) : chooseDocumentExportInDialog(parent);
  if (target.FileName.isEmpty() || !target.Device) return false;
  const QString fileName = withDeviceExtension(target.FileName, *target.Device);
  QString note;
  try {
    note = writeDocument(document, *target.Device, fileName);
  } catch (const qdl::WorkStopped&) {
    // A stop is the user's own wish, so it is told as information and not as an error.
    qdl::messageDlg(outputStoppedText(), qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return false;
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
