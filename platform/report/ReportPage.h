#pragma once
// What layout produces and devices consume: pages of draw commands in millimetres. Text is
// already broken into positioned lines, so every device prints the same lines on the same pages.

#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

#include <functional>
#include <vector>

namespace report {

struct TextLine {
  QRectF Rect;  // mm on the page
  QString Text;
  bool operator==(const TextLine&) const = default;
};

struct DrawCommand {
  enum class Kind : quint8 { Text, RichText, Rectangle, RoundRect, Ellipse, Line, Image };
  Kind Type = Kind::Text;
  QRectF Rect;      // mm on the page; for lines the start and end point are its corners
  QString Element;  // name of the element that drew it
  // Text: the lines; RichText: one line holding the HTML.
  std::vector<TextLine> Lines;
  QFont Font;
  int Alignment = 0;    // Qt::Alignment of each line in its rectangle
  QColor Color;         // text or pen colour
  QColor Fill;          // background; invalid = transparent
  double PenWidth = 0;  // mm
  QImage Picture;
  double LayoutWidth = 0;  // RichText: text width at the measuring resolution
  // Spreadsheet devices keep numbers as numbers: the value and its display format.
  QVariant Value;
  QString DisplayFormat;

  // All lines joined by line breaks.
  QString Text() const;
  bool operator==(const DrawCommand& other) const;
};

struct Page {
  QSizeF SizeMm;
  int PageNo = 0;     // within its page set
  int PageCount = 0;  // pages of its page set
  std::vector<DrawCommand> Commands;
  bool operator==(const Page&) const = default;
};

// Writes the rows of a document as a workbook of data (DataWorkbook).
using DataWorkbookWriter =
    std::function<int(const QString& fileName, const std::function<void()>& complete)>;

struct Document {
  QString Name;
  std::vector<Page> Pages;
  // Where the pages print the records of a table (a grid's printout), the workbook of data only
  // is written from the records rather than read off the pages: a header row, then a row per
  // record with every column and whole values (as the grid's own export writes them). Writes the file `fileName` in one piece, running
  // `complete` once it is whole, right before it replaces an earlier one; stops at the run's stop
  // (qdl::WorkStopped, nothing written); gives how many texts were cut to a cell's size; throws
  // with the reason when the file cannot be written. Empty for other documents.
  DataWorkbookWriter DataWorkbook;
};

}  // namespace report
