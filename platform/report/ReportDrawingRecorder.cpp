#include "platform/report/ReportDrawingRecorder.h"

#include "platform/report/Report.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr int kRecordedDpi = 96;
constexpr double kMmPerRecordedPixel = 25.4 / kRecordedDpi;
// Pixels a character may reach past the visible edge and still count as shown: rounding.
constexpr double kEdgeTolerance = 0.5;

// Adds an element for each shape drawn; what it cannot express (curves, pictures) it drops.
class BandRecordingEngine final : public QPaintEngine {
 public:
  BandRecordingEngine(Band& band, QSize size, double mmPerPixel, QPointF origin)
      : QPaintEngine(QPaintEngine::AllFeatures),
        band_(band),
        surface_(QPointF(0, 0), QSizeF(size)),
        mmPerPixel_(mmPerPixel),
        // the drawing's pixels to the page's: sizes given in pixels or points scale alike
        zoom_(mmPerPixel / kMmPerRecordedPixel),
        origin_(origin) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

  void drawRects(const QRectF* rects, int count) override {
    const QPen pen = state->pen();
    const QBrush brush = state->brush();
    const bool filled = brush.style() != Qt::NoBrush;
    const bool framed = pen.style() != Qt::NoPen;
    if (!filled && !framed) return;
    for (int i = 0; i < count; ++i) {
      const QRectF rect = state->transform().mapRect(rects[i]).intersected(Visible());
      if (rect.isEmpty()) continue;
      auto* shape = Add<Shape>();
      Place(*shape, rect);
      shape->Transparent = !filled;
      if (filled) shape->Brush_Color = valueFromColor(brush.color());
      shape->Pen_Color = valueFromColor(framed ? pen.color() : brush.color());
      shape->Pen_Width = framed ? PenWidth(pen) : 0;
    }
  }

  void drawLines(const QLineF* lines, int count) override {
    if (state->pen().style() == Qt::NoPen) return;
    for (int i = 0; i < count; ++i) AddLine(state->transform().map(lines[i]));
  }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    if (state->pen().style() == Qt::NoPen || count < 2) return;
    for (int i = 1; i < count; ++i)
      AddLine(state->transform().map(QLineF(points[i - 1], points[i])));
    if (mode != PolylineMode) AddLine(state->transform().map(QLineF(points[count - 1], points[0])));
  }

  void drawTextItem(const QPointF& position, const QTextItem& item) override {
    const QString text = item.text();
    if (text.isEmpty()) return;
    const QFont font = item.font();
    const QFontMetricsF metrics(font);
    const QPointF at = state->transform().map(position);
    // A clipped text keeps to its clip (a row caption to its column), and every text to the
    // surface (the board's last day, half shown on the screen, ends at the board's edge). Only
    // the characters that show whole go on the page: a PDF's text layer would otherwise hold
    // what nobody sees, for search and copy to find.
    const QRectF visible = Visible();
    if (at.y() - metrics.capHeight() < visible.top() - kEdgeTolerance ||
        at.y() > visible.bottom() + kEdgeTolerance)
      return;
    const auto leftOf = [&](qsizetype index) {
      return at.x() + metrics.horizontalAdvance(text.left(index));
    };
    const auto shows = [&](double left, double right) {
      return left >= visible.left() - kEdgeTolerance && right <= visible.right() + kEdgeTolerance;
    };
    // The characters shown whole, when not all are: a run within the visible width.
    qsizetype first = 0, end = text.size();
    if (!shows(at.x(), leftOf(text.size()))) {
      first = end = -1;
      for (qsizetype i = 0; i < text.size();) {
        const qsizetype next = i + (text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
        if (shows(leftOf(i), leftOf(next))) {
          if (first < 0) first = i;
          end = next;
        } else if (first >= 0) {
          break;
        }
        i = next;
      }
    }
    if (first < 0) return;
    const QString shown = text.mid(first, end - first);
    if (shown.trimmed().isEmpty()) return;
    QRectF rect(leftOf(first), at.y() - metrics.ascent(), leftOf(end) - leftOf(first),
                metrics.ascent() + metrics.descent());
    rect = rect.intersected(visible);
    if (rect.isEmpty()) return;
    auto* label = Add<Label>();
    Place(*label, rect);
    label->Caption = shown;
    label->Font_Name = font.family();
    label->Font_Size = font.pointSizeF() * zoom_;
    label->Font_Bold = font.bold();
    label->Font_Italic = font.italic();
    label->Font_Color = valueFromColor(state->pen().color());
    if (state->backgroundMode() == Qt::OpaqueMode) {
      label->Transparent = false;
      label->Color = valueFromColor(state->backgroundBrush().color());
    }
  }

 private:
  // What the drawing shows, in the surface's pixels: the surface, within the painter's clip.
  QRectF Visible() const {
    if (painter() && painter()->hasClipping())
      return surface_.intersected(state->transform().mapRect(painter()->clipBoundingRect()));
    return surface_;
  }

  template <class Element>
  Element* Add() {
    auto* element = new Element(&band_);
    element->setObjectName(QStringLiteral("ppDrawn%1").arg(band_.Components.size() + 1));
    band_.Components.push_back(element);
    return element;
  }

  void Place(Component& element, const QRectF& pixels) const {
    element.Left = origin_.x() + pixels.left() * mmPerPixel_;
    element.Top = origin_.y() + pixels.top() * mmPerPixel_;
    element.Width = pixels.width() * mmPerPixel_;
    element.Height = pixels.height() * mmPerPixel_;
  }

  int PenWidth(const QPen& pen) const {
    return std::max(1, static_cast<int>(std::lround(std::max(1.0, pen.widthF()) * zoom_)));
  }

  // Lines across or down; a slanted one is left out (the report's lines are either).
  void AddLine(const QLineF& line) {
    const bool across = qFuzzyCompare(line.y1(), line.y2());
    const bool down = qFuzzyCompare(line.x1(), line.x2());
    if (across == down) return;
    // Cut to what shows; a line on the visible area's edge still counts.
    const QRectF visible = Visible();
    QRectF box = QRectF(line.p1(), line.p2()).normalized();
    if (across) {
      if (box.top() < visible.top() || box.top() > visible.bottom()) return;
      box.setLeft(std::max(box.left(), visible.left()));
      box.setRight(std::min(box.right(), visible.right()));
      if (box.width() <= 0) return;
    } else {
      if (box.left() < visible.left() || box.left() > visible.right()) return;
      box.setTop(std::max(box.top(), visible.top()));
      box.setBottom(std::min(box.bottom(), visible.bottom()));
      if (box.height() <= 0) return;
    }
    auto* element = Add<Line>();
    Place(*element, box);
    element->Position = across ? lpTop : lpLeft;
    element->Pen_Color = valueFromColor(state->pen().color());
    element->Pen_Width = PenWidth(state->pen());
  }

  Band& band_;
  QRectF surface_;
  double mmPerPixel_;
  double zoom_;
  QPointF origin_;
};

class BandRecordingDevice final : public QPaintDevice {
 public:
  BandRecordingDevice(QSize size, Band& band, double mmPerPixel, QPointF origin)
      : size_(size), engine_(band, size, mmPerPixel, origin) {}
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        return qRound(size_.width() * kMmPerRecordedPixel);
      case PdmHeightMM:
        return qRound(size_.height() * kMmPerRecordedPixel);
      case PdmNumColors:
        return 0x7fffffff;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return kRecordedDpi;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  QSize size_;
  mutable BandRecordingEngine engine_;
};

}  // namespace

void recordDrawing(Band& band, QSize size, double mmPerPixel, QPointF origin,
                   const std::function<void(QPainter&)>& draw) {
  BandRecordingDevice device(size, band, mmPerPixel, origin);
  QPainter painter(&device);
  draw(painter);
}

}  // namespace report
