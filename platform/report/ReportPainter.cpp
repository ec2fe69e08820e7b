/*
 * Turns the draw commands of a page into QPainter calls, multiplying millimetres by the device's
 * pixels per millimetre. Commands are painted in their stored order, so later ones cover earlier
 * ones. Rich text is laid out again at the measuring resolution and scaled to the target, either
 * straight onto the painter or through a picture of its own. The painter's state is saved and
 * restored around a page, so a caller can go on drawing with its own settings.
 */
#include "platform/report/ReportPainter.h"

#include "platform/report/ReportTextMeasure.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>

namespace report {

namespace {

QRectF Scaled(const QRectF& rect, double factor) {
  return QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor,
                rect.height() * factor);
}

QPen PenOf(const DrawCommand& command, double factor) {
  // Without this case Qt would draw a pen of width 0 as a one-pixel line.
  if (command.PenWidth <= 0) return Qt::NoPen;
  QPen pen(command.Color);
  pen.setWidthF(command.PenWidth * factor);
  return pen;
}

void PaintRichText(QPainter& painter, const DrawCommand& command, double factor) {
  TextMeasure& measure = TextMeasure::Instance();
  QTextDocument document;
  // Layout uses the measuring device and the width kept in the command, so line breaks do not
  // depend on the resolution of the target.
  document.documentLayout()->setPaintDevice(measure.Device());
  document.setDocumentMargin(0);
  document.setHtml(command.Lines.front().Text);
  document.setTextWidth(command.LayoutWidth);
  painter.save();
  const QRectF target = Scaled(command.Rect, factor);
  // Set before the origin moves, because the target is in the painter's outer coordinates. Text
  // larger than its rectangle is cut off.
  painter.setClipRect(target);
  painter.translate(target.topLeft());
  // The document is laid out in measuring pixels: with 5 of them per mm and a target of 10 per mm,
  // it is drawn at twice its size.
  const double scale = factor / measure.PixelsPerMm();
  painter.scale(scale, scale);
  document.drawContents(&painter);
  painter.restore();
}

// Resolution of pictures made for a file: sharp on paper, far smaller than the PDF's own.
constexpr double kPictureDpi = 300;
// About 11.81 pixels per mm, so a picture 100 mm wide gets 1181 pixels.
constexpr double kPicturePixelsPerMm = kPictureDpi / 25.4;

void PaintRichTextAsImage(QPainter& painter, const DrawCommand& command, double factor) {
  // At least one pixel each way, since a QImage without size is null and cannot be painted on.
  const QSize size = (command.Rect.size() * kPicturePixelsPerMm).toSize().expandedTo(QSize(1, 1));
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  picture.setDotsPerMeterX(qRound(kPicturePixelsPerMm * 1000));
  picture.setDotsPerMeterY(qRound(kPicturePixelsPerMm * 1000));
  picture.fill(Qt::transparent);
  {
    QPainter imagePainter(&picture);
    imagePainter.setRenderHint(QPainter::TextAntialiasing);
    DrawCommand local = command;
    // The copy starts at the picture's own corner; the place on the page is applied when the
    // picture is drawn.
    local.Rect.moveTopLeft(QPointF(0, 0));
    PaintRichText(imagePainter, local, kPicturePixelsPerMm);
  }
  painter.drawImage(Scaled(command.Rect, factor), picture);
}

// A picture with more pixels than it prints at 300 dpi, reduced to that.
QImage ReducedPicture(const QImage& picture, const QRectF& rectMm) {
  const QSize needed = (rectMm.size() * kPicturePixelsPerMm).toSize().expandedTo(QSize(1, 1));
  // Pictures are only ever made smaller. One of 2362 by 1181 pixels on 100 by 100 mm is halved, as
  // its width exceeds the 1181 needed.
  if (picture.width() <= needed.width() && picture.height() <= needed.height()) return picture;
  return picture.scaled(needed, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, double pixelsPerMm,
               const PaintOptions& options) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const DrawCommand& command : page.Commands) {
    const QRectF rect = Scaled(command.Rect, pixelsPerMm);
    switch (command.Type) {
      case DrawCommand::Kind::Text:
        if (command.Fill.isValid()) painter.fillRect(rect, command.Fill);
        painter.setFont(command.Font);
        painter.setPen(command.Color);
        // Each line already has its rectangle from layout; the single-line flag keeps Qt from
        // breaking it again.
        for (const TextLine& line : command.Lines)
          painter.drawText(Scaled(line.Rect, pixelsPerMm), command.Alignment | Qt::TextSingleLine,
                           line.Text);
        break;
      case DrawCommand::Kind::RichText:
        if (command.Fill.isValid()) painter.fillRect(rect, command.Fill);
        if (options.RichTextAsImage)
          PaintRichTextAsImage(painter, command, pixelsPerMm);
        else
          PaintRichText(painter, command, pixelsPerMm);
        break;
      case DrawCommand::Kind::Rectangle:
      case DrawCommand::Kind::RoundRect:
      case DrawCommand::Kind::Ellipse:
        painter.setPen(PenOf(command, pixelsPerMm));
        painter.setBrush(command.Fill.isValid() ? QBrush(command.Fill) : QBrush(Qt::NoBrush));
        // Rounded corners keep a radius of 2 mm at every scale.
        if (command.Type == DrawCommand::Kind::Ellipse)
          painter.drawEllipse(rect);
        else if (command.Type == DrawCommand::Kind::RoundRect)
          painter.drawRoundedRect(rect, 2 * pixelsPerMm, 2 * pixelsPerMm);
        else
          painter.drawRect(rect);
        break;
      case DrawCommand::Kind::Line:
        painter.setPen(PenOf(command, pixelsPerMm));
        // A rising line needs a rectangle of negative height, as its ends are taken as they stand.
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        break;
      case DrawCommand::Kind::Image:
        painter.drawImage(rect, options.ScaleImages ? ReducedPicture(command.Picture, command.Rect)
                                                    : command.Picture);
        break;
    }
  }
  painter.restore();
}

}  // namespace report
