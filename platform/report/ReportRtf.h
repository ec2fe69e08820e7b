#pragma once
// Rich texts reach the report as RTF (as the program's RTF writer makes them), as HTML or as
// plain text; Qt lays out HTML, so RTF is read into HTML here: paragraphs, line breaks, tabs,
// bold, italic, underline, font sizes and the code page and Unicode escapes.

#include <QtCore/QString>

namespace report {

QString richTextToHtml(const QString& source);
QString rtfToHtml(const QString& rtf);

}  // namespace report
