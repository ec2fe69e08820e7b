#pragma once
// The print and export commands of a grid view: the print preview of its printout (printing
// and saving happen from there) and the export of its rows to an Excel file.

#include <QtCore/QString>

class QWidget;

namespace grid {

class View;

// Builds the printout with every row fetched (grid mode stays on; the rows not yet fetched are
// fetched first) and shows the preview modally. A failure is shown as an error message.
void printView(View& view, const QString& caption);

// Asks for the file in the save dialog and exports; false when the dialog was cancelled or the
// file could not be written (the reason is shown).
bool exportViewAs(View& view, QWidget* parent);

// The export behind the dialog: groups expanded, every row, the total footer; the file gets the
// extension "xlsx" whatever the name had. Returns false and the reason in `error`.
bool exportViewTo(View& view, const QString& fileName, QString* error = nullptr);

// The name the export writes: `fileName` with its extension replaced by "xlsx".
QString exportFileName(const QString& fileName);

}  // namespace grid
