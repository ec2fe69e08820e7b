/*
 * Measures and breaks text for the report's layout. Lengths are computed in pixels of a tiny image
 * that serves as the measuring device, then turned into mm. One shared instance keeps the line
 * heights found so far.
 */
#include "platform/report/ReportTextMeasure.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

namespace report {

TextMeasure& TextMeasure::Instance() {
  static TextMeasure measure;
  return measure;
}

TextMeasure::TextMeasure() : MeasureImage(1, 1, QImage::Format_ARGB32) {
  // 600 dpi gives 23622 dots per metre. A single pixel is enough, as the image lends its
  // resolution to the font metrics.
  const int dotsPerMeter = qRound(kMeasureDpi / kMmPerInch * 1000);
  MeasureImage.setDotsPerMeterX(dotsPerMeter);
  MeasureImage.setDotsPerMeterY(dotsPerMeter);
}

double TextMeasure::LineHeightMm(const QFont& font) {
  const QString key = font.key();
  // Asking for metrics is costly compared with a lookup, so each font's height is computed once
  // and kept.
  auto it = LineHeights.constFind(key);
  if (it != LineHeights.constEnd()) return *it;
  const double height = QFontMetricsF(font, &MeasureImage).lineSpacing() / PixelsPerMm();
  LineHeights.insert(key, height);
  return height;
}

std::vector<TextLine> TextMeasure::BreakLines(const QString& text, const QFont& font,
                                              double widthMm, bool wordWrap) {
  std::vector<TextLine> lines;
  const double lineHeight = LineHeightMm(font);
  double y = 0;
  auto add = [&](const QString& line) {
    lines.push_back({QRectF(0, y, widthMm, lineHeight), line});
    y += lineHeight;
  };
  QString plain = text;
  // Pairs are replaced first; otherwise "\r\n" would end up as two line breaks. An empty text
  // still gives one empty line.
  plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  const QStringList paragraphs = plain.split(u'\n');
  const double widthPx = widthMm * PixelsPerMm();
  std::unique_ptr<QFontMetricsF> metrics;
  for (const QString& paragraph : paragraphs) {
    if (!wordWrap) {
      add(paragraph);
      continue;
    }
    if (!metrics) metrics = std::make_unique<QFontMetricsF>(font, &MeasureImage);
    // A paragraph that fits skips the costlier layout and keeps its trailing spaces.
    if (metrics->horizontalAdvance(paragraph) <= widthPx) {
      add(paragraph);
      continue;
    }
    QTextLayout layout(paragraph, font, &MeasureImage);
    QTextOption option;
    // A word wider than the line is broken inside instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(widthPx);
      // Spaces at the break would otherwise count as text when the line is aligned right or
      // centred.
      QString part = paragraph.mid(line.textStart(), line.textLength());
      while (part.endsWith(u' ')) part.chop(1);
      add(part);
    }
    layout.endLayout();
  }
  return lines;
}

double TextMeasure::RichTextHeightMm(const QString& html, double widthMm) {
  QTextDocument document;
  document.documentLayout()->setPaintDevice(&MeasureImage);
  // Qt's default margin around a document would add to the height.
  document.setDocumentMargin(0);
  document.setHtml(html);
  document.setTextWidth(widthMm * PixelsPerMm());
  return document.size().height() / PixelsPerMm();
}

}  // namespace report
