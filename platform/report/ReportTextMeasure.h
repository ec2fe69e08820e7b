#pragma once
// Text is measured at one fixed resolution, whatever device prints it later, so that preview,
// printer and PDF break lines and pages alike.

#include "platform/report/ReportPage.h"

#include <QtGui/QFont>
#include <QtGui/QImage>

#include <vector>

namespace report {

constexpr double kMeasureDpi = 600;
constexpr double kMmPerInch = 25.4;

class TextMeasure {
 public:
  static TextMeasure& Instance();

  double LineHeightMm(const QFont& font);
  // The lines of a text within a width, from y 0 down; each line's rectangle spans the width.
  // Without word wrap only line breaks in the text start new lines.
  std::vector<TextLine> BreakLines(const QString& text, const QFont& font, double widthMm,
                                   bool wordWrap);
  // Height in mm of rich text (HTML) laid out to a width.
  double RichTextHeightMm(const QString& html, double widthMm);
  double PixelsPerMm() const { return kMeasureDpi / kMmPerInch; }
  QPaintDevice* Device() { return &MeasureImage; }

 private:
  TextMeasure();
  QImage MeasureImage;
  QHash<QString, double> LineHeights;  // font key -> mm
};

}  // namespace report
