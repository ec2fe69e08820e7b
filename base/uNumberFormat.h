#pragma once
// The one formatter for the program's display formats, shared by controls, grids and reports.
//
// A format has up to three sections separated by ";": positive;negative;zero. In a section,
// "0" is a digit always shown, "#" a digit shown when significant, the first "." the decimal
// point and any "," switches on thousands grouping. Text in single or double quotes and every
// other character are shown as they stand. An empty negative or zero section falls back to the
// first section (with a minus sign for negative values). Values are rounded half away from zero
// to the decimals the section shows; a value that rounds to zero shows without sign and takes
// the zero section. An empty format gives the shortest text of the value. NaN and infinity
// show as nothing, as a workbook's cell leaves them.

#include "base/uFormatSettings.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qdl {

// Whether the value is a number (an integer or floating-point type of any width), whatever it
// holds.
bool isNumericValue(const QVariant& value);

// With the separators of formatSettings().
QString formatFloat(const QString& format, double value);
QString formatFloat(const QString& format, double value, const FormatSettings& settings);

}  // namespace qdl
