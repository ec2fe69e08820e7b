#include "platform/grid/GridPrint.h"

#include "base/FileDialogFolder.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridPrintLayout.h"
#include "platform/grid/GridView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportDocumentExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinterDevice.h"
#include "platform/report/ReportXlsxText.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QFileDialog>

#include <algorithm>
#include <exception>
#include <optional>

namespace grid {

namespace {

// The save dialog of the search list.
const char kExportTitle[] = "Exportiere...";
const char kExportFilter[] = "MS Excel (*.xlsx)";
const char kExportExtension[] = "xlsx";

void ShowError(const std::exception& error) {
  qdl::messageDlg(QString::fromUtf8(error.what()), qdl::MsgDlgType::mtError, qdl::mbOK);
}

void PrintDocument(const report::Document& document, QWidget* parent) {
  QPrinter printer;
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    report::PrinterDevice(printer).Output(document);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

PreviewRunner& installedPreviewRunner() {
  static PreviewRunner runner;
  return runner;
}

ExportFileChooser& installedExportFileChooser() {
  static ExportFileChooser chooser;
  return chooser;
}

QString ChooseExportFileInDialog(QWidget* parent) {
  QFileDialog dialog(parent, QString::fromUtf8(kExportTitle), qdl::fileDialogFolder(),
                     QString::fromUtf8(kExportFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QLatin1String(kExportExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString chosen = dialog.selectedFiles().constFirst();
  qdl::rememberFileDialogChoice(chosen);
  return chosen;
}

// Whether the rows to print are many, or not all fetched yet.
bool ManyRowsToPrint(const View& view) {
  if (const MemoryModel* memory = view.MemoryModel(); memory && !view.State().GridMode)
    return memory->FilteredRowCount() >= kPrintProgressRows;
  const QueryModel* query = view.QueryModel();
  return query && (!query->AtEnd() || query->rowCount() >= kPrintProgressRows);
}

}  // namespace

void setPreviewRunner(PreviewRunner runner) { installedPreviewRunner() = std::move(runner); }

void setExportFileChooser(ExportFileChooser chooser) {
  installedExportFileChooser() = std::move(chooser);
}

void printView(View& view, const QString& caption) { printView(view, caption, PrintOptions()); }

void printView(View& view, const QString& caption, const PrintOptions& options) {
  report::Document document;
  bool stopped = false;
  {
    // A long printout shows the progress window; "Abbrechen" there drops it before anything
    // shows, also a click only handled while the window closes after the last row.
    const qdl::ProgressRun run;
    try {
      qdl::WaitCursor wait;
      std::optional<qdl::ProgressScope> progress;
      const auto open = [&] {
        if (!progress && !qdl::progressVisible())
          progress.emplace(QStringLiteral("Druck vorbereiten"), true);
      };
      // Fetching and measuring many rows takes a while before the first row is laid out: the
      // window shows from the start.
      if (ManyRowsToPrint(view)) {
        open();
        if (progress) progress->Uncounted();
      }
      int counted = 0;
      document = buildPrintDocument(view, caption, options, run.Token(), [&](int, int count) {
        if (count >= kPrintProgressRows) open();
        if (!progress) return;
        if (counted != count) progress->SetCount(counted = count);
        progress->Step();
      });
    } catch (const qdl::WorkStopped&) {
      // The rows' fetch stopped: told below as the run's stop.
    } catch (const std::exception& error) {
      ShowError(error);
      return;
    }
    stopped = run.Stopped();
  }
  if (stopped) {
    // Said as the report outputs say it, once the progress window is gone.
    qdl::messageDlg(outputStoppedText(), qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  if (const PreviewRunner& runner = installedPreviewRunner()) {
    runner(document, view.window());
    return;
  }
  report::PreviewWindow preview(std::move(document), view.window());
  // As large as a report's preview: a page to read, not a strip of it.
  report::PreviewFormSettings settings;
  settings.Maximized = true;
  settings.Continuous = true;
  preview.ApplySettings(settings);
  preview.OnPrint = [&preview](const report::Document& pages) { PrintDocument(pages, &preview); };
  preview.exec();
}

QString exportedText(const QString& fileName, int cutTexts) {
  return QStringLiteral("Die Ansicht wurde in die Datei %1 exportiert.")
             .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())) +
         report::cutTextsNote(cutTexts);
}

QString exportFileName(const QString& fileName) {
  const QFileInfo info(fileName);
  const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
  return QDir(info.path()).filePath(base + u'.' + QLatin1String(kExportExtension));
}

QString outputStoppedText() { return report::outputStoppedText(); }

bool exportViewTo(View& view, const QString& fileName, QString* error, int* cutTexts) {
  // One run up to the file being in place: "Abbrechen" counts whenever its click is handled,
  // also while the workbook is closed after the last row or as the progress window closes.
  const qdl::ProgressRun run;
  try {
    qdl::WaitCursor wait;
    const ExportTable table = collectRows(view);
    // A long export shows the progress window; "Abbrechen" writes no file.
    const int count = static_cast<int>(table.Rows.size());
    std::optional<qdl::ProgressScope> progress;
    if (count >= kPrintProgressRows && !qdl::progressVisible()) {
      progress.emplace(QStringLiteral("Export der Daten"), true);
      progress->SetCount(count);
    }
    return writeExport(
        table, exportFileName(fileName), ExportFormat::efXlsx, error, run.Token(),
        [&] {
          if (progress) progress->Step();
        },
        // The last word before the file replaces an earlier one: the window closes first, so
        // that a click it still holds counts.
        [&] { progress.reset(); }, cutTexts);
  } catch (const qdl::WorkStopped&) {
    return false;  // the rows' fetch stopped: no reason
  } catch (const std::exception& failure) {
    if (error) *error = QString::fromUtf8(failure.what());
    return false;
  }
}

bool exportViewAs(View& view, QWidget* parent) {
  const ExportFileChooser& chooser = installedExportFileChooser();
  const QString fileName = chooser ? chooser(parent) : ChooseExportFileInDialog(parent);
  if (fileName.isEmpty()) return false;
  QString error;
  int cutTexts = 0;
  if (!exportViewTo(view, fileName, &error, &cutTexts)) {
    // Without a reason the user stopped it.
    qdl::messageDlg(error.isEmpty() ? outputStoppedText() : error,
                    error.isEmpty() ? qdl::MsgDlgType::mtInformation : qdl::MsgDlgType::mtError,
                    qdl::mbOK);
    return false;
  }
  qdl::messageDlg(exportedText(exportFileName(fileName), cutTexts), qdl::MsgDlgType::mtInformation,
                  qdl::mbOK);
  return true;
}

}  // namespace grid
