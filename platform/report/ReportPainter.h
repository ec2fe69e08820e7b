#pragma once
// Paints a laid-out page on any QPainter (screen, printer, PDF, image) at a given scale.

#include "platform/report/ReportPage.h"

#include <QtGui/QPainter>

namespace report {

// What a file may ask of the painting: pictures reduced to the resolution they print at (smaller
// files), rich text drawn as a picture (looks the same in every viewer).
struct PaintOptions {
  bool ScaleImages = false;
  bool RichTextAsImage = false;
};

// Paints the page with its top left corner at the painter's origin; pixelsPerMm is the device's
// resolution (times the zoom for the preview). The painter's device must report its true
// resolution, so that point sizes keep their size.
void paintPage(QPainter& painter, const Page& page, double pixelsPerMm,
               const PaintOptions& options = {});

}  // namespace report
