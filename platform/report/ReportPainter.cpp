#include "platform/report/ReportPainter.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextDocument>

#include "platform/report/ReportTextMeasure.h"

namespace report {

namespace {

QRectF Scaled(const QRectF& rect, double factor) {
  return QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor,
                rect.height() * factor);
}

QPen PenOf(const DrawCommand& command, double factor) {
  if (command.PenWidth <= 0) return Qt::NoPen;
  QPen pen(command.Color);
  pen.setWidthF(command.PenWidth * factor);
  return pen;
}

void PaintRichText(QPainter& painter, const DrawCommand& command, double factor) {
  TextMeasure& measure = TextMeasure::Instance();
  QTextDocument document;
  document.documentLayout()->setPaintDevice(measure.Device());
  document.setDocumentMargin(0);
  document.setHtml(command.Lines.front().Text);
  document.setTextWidth(command.LayoutWidth);
  painter.save();
  const QRectF target = Scaled(command.Rect, factor);
  painter.setClipRect(target);
  painter.translate(target.topLeft());
  const double scale = factor / measure.PixelsPerMm();
  painter.scale(scale, scale);
  document.drawContents(&painter);
  painter.restore();
}

}  // namespace

void PaintPage(QPainter& painter, const Page& page, double pixelsPerMm) {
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
        for (const TextLine& line : command.Lines)
          painter.drawText(Scaled(line.Rect, pixelsPerMm), command.Alignment | Qt::TextSingleLine,
                           line.Text);
        break;
      case DrawCommand::Kind::RichText:
        if (command.Fill.isValid()) painter.fillRect(rect, command.Fill);
        PaintRichText(painter, command, pixelsPerMm);
        break;
      case DrawCommand::Kind::Rectangle:
      case DrawCommand::Kind::RoundRect:
      case DrawCommand::Kind::Ellipse:
        painter.setPen(PenOf(command, pixelsPerMm));
        painter.setBrush(command.Fill.isValid() ? QBrush(command.Fill) : QBrush(Qt::NoBrush));
        if (command.Type == DrawCommand::Kind::Ellipse)
          painter.drawEllipse(rect);
        else if (command.Type == DrawCommand::Kind::RoundRect)
          painter.drawRoundedRect(rect, 2 * pixelsPerMm, 2 * pixelsPerMm);
        else
          painter.drawRect(rect);
        break;
      case DrawCommand::Kind::Line:
        painter.setPen(PenOf(command, pixelsPerMm));
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        break;
      case DrawCommand::Kind::Image:
        painter.drawImage(rect, command.Picture);
        break;
    }
  }
  painter.restore();
}

}  // namespace report
