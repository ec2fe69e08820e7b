/*
 * Joins a draw command's positioned lines into one text and compares two commands field by field,
 * fonts and pictures included.
 */
#include "platform/report/ReportPage.h"

#include <QtCore/QStringList>

namespace report {

QString DrawCommand::Text() const {
  // A single line is returned without building a list; no lines at all give an empty text.
  if (Lines.size() == 1) return Lines.front().Text;
  QStringList texts;
  for (const TextLine& line : Lines) texts << line.Text;
  return texts.join(u'\n');
}

bool DrawCommand::operator==(const DrawCommand& other) const {
  return Type == other.Type && Rect == other.Rect && Element == other.Element &&
         Lines == other.Lines && Font == other.Font && Alignment == other.Alignment &&
         Color == other.Color && Fill == other.Fill && PenWidth == other.PenWidth &&
         Picture == other.Picture && LayoutWidth == other.LayoutWidth && Value == other.Value &&
         DisplayFormat == other.DisplayFormat;
}

}  // namespace report
