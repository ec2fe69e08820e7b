#pragma once
// Reads a report's PDF back and finds the texts that paper would not show whole: every text line
// the layout drew must read back at its place as its own words, each word inside the line's box.
// A text wider than its box is cut at the box's edges, and one beyond the page's margin is cut
// by the printer; both fail here, naming the element.

#include "platform/report/ReportPage.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <vector>

namespace testsupport {

struct PdfWord {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points
  QString Text;
};

// The words of each page as `pdftotext -bbox` reads them.
inline std::vector<std::vector<PdfWord>> pdfWords(const QString& file) {
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
  tool.waitForFinished(60000);
  const QString html = QString::fromUtf8(tool.readAllStandardOutput());
  std::vector<std::vector<PdfWord>> pages;
  static const QRegularExpression item(QString::fromLatin1(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re"
      R"re(([^<]*)</word>)re"));
  for (auto it = item.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    if (match.captured(0).startsWith(QLatin1String("<page"))) {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) continue;
    QString text = match.captured(5);
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    pages.back().push_back({match.captured(1).toDouble(), match.captured(2).toDouble(),
                            match.captured(3).toDouble(), match.captured(4).toDouble(), text});
  }
  return pages;
}

// The text lines of `document` that its PDF `file` does not show whole, as
// "element: 'text' reads 'what the PDF has there'"; empty when every line fits.
// `marginMm` is the page's printable border on the left and right.
inline QStringList cutTexts(const report::Document& document, const QString& file,
                            double marginMm) {
  constexpr double kPointsPerMm = 72.0 / 25.4;
  constexpr double kTolerance = 0.6;  // points: rounding of glyph positions
  const std::vector<std::vector<PdfWord>> pages = pdfWords(file);
  QStringList cut;
  for (size_t p = 0; p < document.Pages.size() && p < pages.size(); ++p) {
    const report::Page& page = document.Pages[p];
    const double printLeft = marginMm * kPointsPerMm;
    const double printRight = (page.SizeMm.width() - marginMm) * kPointsPerMm;
    for (const report::DrawCommand& command : page.Commands) {
      if (command.Type != report::DrawCommand::Kind::Text) continue;
      for (const report::TextLine& line : command.Lines) {
        const QString expected = line.Text.simplified();
        if (expected.isEmpty()) continue;
        const double left = line.Rect.left() * kPointsPerMm;
        const double right = line.Rect.right() * kPointsPerMm;
        const double top = line.Rect.top() * kPointsPerMm;
        const double bottom = line.Rect.bottom() * kPointsPerMm;
        QStringList read;
        bool inside = true;
        for (const PdfWord& word : pages[p]) {
          const double middle = (word.yMin + word.yMax) / 2;
          if (middle < top || middle > bottom || word.xMax <= left || word.xMin >= right)
            continue;
          read << word.Text;
          inside = inside && word.xMin >= std::max(left, printLeft) - kTolerance &&
                   word.xMax <= std::min(right, printRight) + kTolerance;
        }
        const QString got = read.join(u' ');
        if (got != expected || !inside)
          cut << QStringLiteral("%1: '%2' reads '%3'%4")
                     .arg(command.Element, expected, got,
                          inside ? QString() : QStringLiteral(" beyond its box"));
      }
    }
  }
  return cut;
}

}  // namespace testsupport
