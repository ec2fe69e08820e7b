#pragma once
// Saving laid-out pages to a file through one of the file devices (PDF, Excel, RTF, HTML, text,
// pictures): what the preview's "Export" does unless its owner gives it another export.

#include "platform/report/ReportDevice.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace report {

// The file and the device chosen; an empty file name means cancelled.
struct DocumentExportTarget {
  QString FileName;
  const FileDeviceInfo* Device = nullptr;
};

// Asks where the pages go: the save dialog listing every file device unless another chooser is
// set. Tests set one that answers; null puts the dialog back.
using DocumentExportChooser = std::function<DocumentExportTarget(QWidget* parent)>;
void setDocumentExportChooser(DocumentExportChooser chooser);

// The file name ending in the device's own extension: "sportbetreuer" as PDF is
// "sportbetreuer.pdf"; a name that has the ending (in any case) stays as it is.
QString withDeviceExtension(const QString& fileName, const FileDeviceInfo& device);

// "The output was stopped", for the user, after a print or an export stopped.
QString outputStoppedText();

// From this many pages on, the export shows the progress window with "Abbrechen".
inline constexpr int kExportProgressPages = 50;

// Writes the pages through the device, page by page and then the device's End (where most build
// their file) as one qdl::ProgressRun, and gives the device's note for the user (texts it had to
// cut), empty when there is none; throws qdl::WorkStopped when "Abbrechen" stopped it at any of
// these moments (no file is written then) and with the reason when the file cannot be written.
QString writeDocument(const Document& document, const FileDeviceInfo& device,
                      const QString& fileName);

// Asks for file and device and writes the pages there (writeDocument), under the name with the
// device's extension; a failure is shown as an error message, a stop says so. False when
// cancelled, stopped or failed.
bool exportDocumentAs(const Document& document, QWidget* parent);

}  // namespace report
