#pragma once
// Texts as the report's and the grid's xlsx output write them into string cells. libxlsxwriter
// writes a text as it is given, so what a reader would refuse or read otherwise is dealt with
// here.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace report {

// The most characters a cell holds.
inline constexpr int kExcelMaxText = 32767;

// The text of a string cell: what XML 1.0 cannot hold left out (qdl::xmlSafeText; a NUL would
// end the C string as well), a literal "_xHHHH_" kept literal as "_x005F_xHHHH_" (a reader takes
// the first for the character it names), and at most kExcelMaxText characters: a longer text is
// cut after the last whole character that fits, and `cut` is set.
QByteArray excelText(const QString& text, bool* cut = nullptr);

// For the user, after a written workbook's confirmation: how many texts were cut to a cell's
// size; empty when none was.
QString cutTextsNote(int cutTexts);

}  // namespace report
