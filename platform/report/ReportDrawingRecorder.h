#pragma once
// Drawing made with a QPainter turned into elements of a band: texts into labels, rectangles into
// shapes, horizontal and vertical lines into lines. A picture drawn by the program's own code
// (the care planning board) so prints as text and lines like any report, which a PDF reader can
// search and copy, rather than as one image of the screen's resolution.

#include <QtCore/QPointF>
#include <QtCore/QSize>

#include <functional>

class QPainter;

namespace report {

class Band;

// Runs `draw` on a painting surface of `size` pixels at 96 dpi and places what it drew on the
// band, each pixel `mmPerPixel` millimetres wide and the surface's corner at `origin` (mm); fonts
// and pens shrink or grow alike. What lies outside the surface or the painter's clip is cut off,
// as a screen would cut it. Pictures and curves are left out.
void recordDrawing(Band& band, QSize size, double mmPerPixel, QPointF origin,
                   const std::function<void(QPainter&)>& draw);

}  // namespace report
