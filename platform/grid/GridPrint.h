#pragma once
// The print and export commands of a grid view: the print preview of its printout (printing
// and saving happen from there) and the export of its rows to an Excel file.

#include "platform/grid/GridPrintLayout.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace grid {

class View;

// Shows a printout: the preview window (print and save from there) unless another runner is
// set. Tests set one that keeps the pages; null puts the preview back.
using PreviewRunner = std::function<void(report::Document& document, QWidget* parent)>;
void setPreviewRunner(PreviewRunner runner);

// Asks where an export goes (empty: cancelled): the save dialog unless another chooser is set.
// Tests set one that answers a file name; null puts the dialog back.
using ExportFileChooser = std::function<QString(QWidget* parent)>;
void setExportFileChooser(ExportFileChooser chooser);

// From this many rows on, building the printout shows the progress window with "Abbrechen".
inline constexpr int kPrintProgressRows = 2000;

// Builds the printout with every row fetched (grid mode stays on; the rows not yet fetched are
// fetched first) and shows the preview modally. A failure is shown as an error message; a
// printout the operator stopped is not shown, a message says so: building it is one
// qdl::ProgressRun, so that "Abbrechen" counts whenever its click is handled, also as the
// progress window closes.
void printView(View& view, const QString& caption);
void printView(View& view, const QString& caption, const PrintOptions& options);

// Asks for the file (the save dialog, starting in qdl::fileDialogFolder(), or the chooser set) and
// exports; a written file is confirmed with its name (exportedText). False when the dialog was
// cancelled, the export stopped (outputStoppedText is shown) or the file could not be written
// (the reason is shown).
bool exportViewAs(View& view, QWidget* parent);

// The export behind the dialog: groups expanded, every row, the total footer; the file gets the
// extension "xlsx" whatever the name had. Returns false and the reason in `error`; many rows
// show the progress window. The export is one qdl::ProgressRun up to the file being in place:
// "Abbrechen", whenever its click is handled, writes no file, leaves an earlier one as it was
// and `error` empty. `cutTexts` tells how many texts were longer than a cell holds and cut.
bool exportViewTo(View& view, const QString& fileName, QString* error = nullptr,
                  int* cutTexts = nullptr);

// "The output was stopped", for the user, after a print or an export stopped.
QString outputStoppedText();

// "The view was exported to <file>", for the user, and how many texts were cut to a cell's size.
QString exportedText(const QString& fileName, int cutTexts = 0);

// The name the export writes: `fileName` with its extension replaced by "xlsx".
QString exportFileName(const QString& fileName);

}  // namespace grid
