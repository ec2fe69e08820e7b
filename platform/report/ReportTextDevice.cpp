/*
 * Writes a report as lines of characters. The texts of a page are collected with their rectangles,
 * sorted from top to bottom and grouped into rows, and each row is filled with spaces up to the
 * columns its texts belong in. Shapes and pictures are left out.
 */
#include "base/uProgress.h"
#include "platform/report/ReportFileOutput_p.h"
#include "platform/report/ReportTextDevice_p.h"

#include <QtGui/QTextDocument>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double kCharWidthMm = 2.54;

struct PlacedLine {
  QRectF Rect;
  QString Text;
  int Alignment = 0;
};

std::vector<PlacedLine> LinesOf(const Page& page) {
  std::vector<PlacedLine> lines;
  for (const DrawCommand& command : page.Commands) {
    if (command.Type == DrawCommand::Kind::Text) {
      for (const TextLine& line : command.Lines)
        if (!line.Text.trimmed().isEmpty())
          lines.push_back({line.Rect, line.Text, command.Alignment});
    } else if (command.Type == DrawCommand::Kind::RichText && !command.Lines.empty()) {
      // Rich text has no measured lines of its own: its paragraphs follow each other down.
      QTextDocument document;
      document.setHtml(command.Lines.front().Text);
      const QStringList paragraphs = document.toPlainText().split(u'\n');
      // The paragraphs share the height evenly: three in 30 mm lie 10 mm apart. Blank ones are not
      // collected but keep their share, so those below stay in place.
      const double step = command.Rect.height() / std::max<qsizetype>(1, paragraphs.size());
      for (qsizetype i = 0; i < paragraphs.size(); ++i)
        if (!paragraphs[i].trimmed().isEmpty())
          lines.push_back({QRectF(command.Rect.left(), command.Rect.top() + i * step,
                                  command.Rect.width(), step),
                           paragraphs[i], Qt::AlignLeft});
    }
  }
  // PageText forms its rows in one pass forward and relies on this order.
  std::stable_sort(lines.begin(), lines.end(), [](const PlacedLine& a, const PlacedLine& b) {
    return a.Rect.top() != b.Rect.top() ? a.Rect.top() < b.Rect.top()
                                        : a.Rect.left() < b.Rect.left();
  });
  return lines;
}

// Rounds to the nearest column: 210 mm is column 83. Positions left of the page count as column 0.
int Column(double mm) { return std::max(0, static_cast<int>(std::lround(mm / kCharWidthMm))); }

// The start column of a line by its alignment, so right-aligned numbers end in one column.
int StartColumn(const PlacedLine& line) {
  // A right edge at 101.6 mm is column 40, so "12,50" with its 5 characters starts at 35.
  const auto length = static_cast<int>(line.Text.size());
  if (line.Alignment & Qt::AlignRight) return std::max(0, Column(line.Rect.right()) - length);
  if (line.Alignment & Qt::AlignHCenter)
    return std::max(0, Column(line.Rect.center().x()) - length / 2);
  return Column(line.Rect.left());
}

}  // namespace

QString TextFileDevice::PageText(const Page& page) {
  const std::vector<PlacedLine> lines = LinesOf(page);
  QString text;
  for (size_t i = 0; i < lines.size();) {
    // Lines whose tops lie within half the first one's height share a row of text.
    const double limit = lines[i].Rect.top() + lines[i].Rect.height() / 2;
    // With a first line at 10 mm and 4 mm high, a line at 11.5 mm joins the row and one at 12 mm
    // starts the next.
    std::vector<PlacedLine> row;
    while (i < lines.size() && lines[i].Rect.top() < limit) row.push_back(lines[i++]);
    // Tops within a row may differ a little, so the order by top need not run from left to right.
    std::stable_sort(row.begin(), row.end(), [](const PlacedLine& a, const PlacedLine& b) {
      return StartColumn(a) < StartColumn(b);
    });
    QString out;
    for (const PlacedLine& line : row) {
      // Texts never overwrite each other: a later one starts at least a space further.
      const int start = out.isEmpty()
                            ? StartColumn(line)
                            : std::max(StartColumn(line), static_cast<int>(out.size()) + 1);
      // When 12 characters are written and the next text wants column 8, it starts at 13, after
      // one space.
      out += QString(start - out.size(), u' ') + line.Text;
    }
    text += out + u'\n';
  }
  return text;
}

void TextFileDevice::Render(const Document& document) {
  QString text;
  for (size_t i = 0; i < document.Pages.size(); ++i) {
    qdl::throwIfStopped(qdl::progressStopToken());
    if (i > 0) text += u'\f';
    text += PageText(document.Pages[i]);
  }
  writeFileSafely(FileName, text.toUtf8(), OnComplete);
}

}  // namespace report
