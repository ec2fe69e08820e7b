#include "base/uProgress.h"
#include "platform/report/ReportFileOutput_p.h"
#include "platform/report/ReportHtmlDevice_p.h"
#include "platform/report/ReportImageDevice_p.h"
#include "platform/report/ReportPainter.h"

#include <QtCore/QBuffer>
#include <QtGui/QTextDocument>

namespace report {

namespace {

QString Mm(double value) { return QString::number(value, 'f', 2) + QStringLiteral("mm"); }
QString Number(double value) { return QString::number(value, 'f', 2); }

QString CssColor(const QColor& color) {
  return color.isValid() ? color.name(QColor::HexRgb) : QStringLiteral("transparent");
}

// A family name as a CSS string in single quotes (the style attribute uses double quotes);
// characters that could end the string, the style or the attribute are dropped, as no font name
// needs them.
QString CssFamily(const QString& family) {
  QString clean;
  for (QChar c : family)
    if (c != u'"' && c != u'\'' && c != u'\\' && c != u';' && c != u'<' && c != u'>' && c != u'{' &&
        c != u'}' && c != u'&')
      clean += c;
  return u'\'' + clean + u'\'';
}

QString Box(const QRectF& rect) {
  return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
      .arg(Mm(rect.left()), Mm(rect.top()), Mm(rect.width()), Mm(rect.height()));
}

QString FontStyle(const QFont& font) {
  QString style = QStringLiteral("font-family:%1;").arg(CssFamily(font.family()));
  if (font.pointSizeF() > 0) style += QStringLiteral("font-size:%1pt;").arg(font.pointSizeF());
  if (font.bold()) style += QStringLiteral("font-weight:bold;");
  if (font.italic()) style += QStringLiteral("font-style:italic;");
  if (font.underline()) style += QStringLiteral("text-decoration:underline;");
  return style;
}

QString TextAlign(int alignment) {
  if (alignment & Qt::AlignRight) return QStringLiteral("text-align:right;");
  if (alignment & Qt::AlignHCenter) return QStringLiteral("text-align:center;");
  return QStringLiteral("text-align:left;");
}

QString PngDataUrl(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString ImageElement(const QRectF& rect, const QImage& image, const QString& alternative) {
  return QStringLiteral("<img style=\"%1\" alt=\"%2\" src=\"%3\"/>\n")
      .arg(Box(rect), alternative.toHtmlEscaped(), PngDataUrl(image));
}

// Rich text keeps its look as a picture; its plain text goes into the alternative text.
QString RichTextElement(const DrawCommand& command) {
  Page alone;
  alone.SizeMm = command.Rect.size();
  DrawCommand moved = command;
  moved.Rect.moveTopLeft(QPointF(0, 0));
  alone.Commands.push_back(moved);
  QTextDocument document;
  document.setHtml(command.Lines.front().Text);
  return ImageElement(command.Rect, renderPageImage(alone, 150), document.toPlainText());
}

QString TextElements(const DrawCommand& command) {
  QString html;
  if (command.Fill.isValid())
    html += QStringLiteral("<div style=\"%1background:%2;\"></div>\n")
                .arg(Box(command.Rect), CssColor(command.Fill));
  const QString style = FontStyle(command.Font) + TextAlign(command.Alignment) +
                        QStringLiteral("color:%1;").arg(CssColor(command.Color));
  for (const TextLine& line : command.Lines)
    html += QStringLiteral("<div class=\"t\" style=\"%1%2\">%3</div>\n")
                .arg(Box(line.Rect), style, line.Text.toHtmlEscaped());
  return html;
}

// Lines and shapes in the page's drawing, in millimetres.
QString ShapeElement(const DrawCommand& command) {
  const QString stroke = command.PenWidth > 0
                             ? QStringLiteral("stroke=\"%1\" stroke-width=\"%2\"")
                                   .arg(CssColor(command.Color), Number(command.PenWidth))
                             : QStringLiteral("stroke=\"none\"");
  const QString fill =
      QStringLiteral("fill=\"%1\"")
          .arg(command.Fill.isValid() ? CssColor(command.Fill) : QStringLiteral("none"));
  const QRectF& r = command.Rect;
  switch (command.Type) {
    case DrawCommand::Kind::Line:
      return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5/>\n")
          .arg(Number(r.left()), Number(r.top()), Number(r.right()), Number(r.bottom()), stroke);
    case DrawCommand::Kind::Ellipse:
      return QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" %5 %6/>\n")
          .arg(Number(r.center().x()), Number(r.center().y()), Number(r.width() / 2),
               Number(r.height() / 2), stroke, fill);
    default: {
      const QString round = command.Type == DrawCommand::Kind::RoundRect
                                ? QStringLiteral(" rx=\"2\" ry=\"2\"")
                                : QString();
      return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"%5 %6 %7/>\n")
          .arg(Number(r.left()), Number(r.top()), Number(r.width()), Number(r.height()), round,
               stroke, fill);
    }
  }
}

QString PageElement(const Page& page) {
  const QSizeF& size = page.SizeMm;
  QString shapes, content;
  for (const DrawCommand& command : page.Commands) {
    switch (command.Type) {
      case DrawCommand::Kind::Text:
        content += TextElements(command);
        break;
      case DrawCommand::Kind::RichText:
        if (!command.Lines.empty()) content += RichTextElement(command);
        break;
      case DrawCommand::Kind::Image:
        if (!command.Picture.isNull())
          content += ImageElement(command.Rect, command.Picture, command.Element);
        break;
      default:
        shapes += ShapeElement(command);
    }
  }
  QString html = QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2;\">\n")
                     .arg(Mm(size.width()), Mm(size.height()));
  if (!shapes.isEmpty())
    html += QStringLiteral(
                "<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\" "
                "style=\"position:absolute;left:0;top:0;\">\n%5</svg>\n")
                .arg(Mm(size.width()), Mm(size.height()), Number(size.width()),
                     Number(size.height()), shapes);
  return html + content + QStringLiteral("</div>\n");
}

}  // namespace

void HtmlDevice::Render(const Document& document) {
  QString html =
      QStringLiteral(
          "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n"
          "<style>\n"
          ".page{position:relative;overflow:hidden;background:#fff;margin:5mm auto;"
          "box-shadow:0 0 2mm #888;}\n"
          ".page>div,.page>img{position:absolute;}\n"
          ".t{white-space:pre;overflow:visible;line-height:1;}\n"
          "body{background:#ddd;}\n</style>\n</head>\n<body>\n")
          .arg(document.Name.toHtmlEscaped());
  for (const Page& page : document.Pages) {
    qdl::throwIfStopped(qdl::progressStopToken());
    html += PageElement(page);
  }
  html += QStringLiteral("</body>\n</html>\n");
  writeFileSafely(FileName, html.toUtf8(), OnComplete);
}

}  // namespace report
