#pragma once
// Values of a separated text file as a spreadsheet on a German desktop reads them: numbers with
// the decimal comma and no grouping, dates and timestamps in the short date format, so that they
// come in as numbers and dates; the file starts with the UTF-8 byte order mark, without which
// the spreadsheet takes UTF-8 for the desktop's old code page ("Müller" read as "MÃ¼ller").
// Everything else reads as dataValueToText gives it.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qdl {

inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

QString spreadsheetCsvText(const QVariant& value);
// The cell as it stands in the file: spreadsheetCsvText, a text that a spreadsheet would run as a
// formula marked by qdl::spreadsheetText. Numbers and dates stay as they are.
QString spreadsheetCsvCell(const QVariant& value);

}  // namespace qdl
