/*
 * Writes the pages of a report as one RTF text and hands it to the file writer. Each page becomes
 * a section, and each draw command in it a positioned frame or a drawing object. Fonts and colours
 * are entered in shared tables while the commands are written, and the body refers to them by
 * number. RTF wants those tables ahead of the text, so the body is built first and the header put
 * before it at the end.
 */
#include "base/uProgress.h"
#include "platform/report/ReportFileOutput_p.h"
#include "platform/report/ReportRtfDevice_p.h"

#include <QtCore/QBuffer>
#include <QtGui/QTextDocument>

#include <cmath>
#include <map>

namespace report {

namespace {

// RTF measures in twips, 1440 to the inch: 210 mm gives 11906.
long Twips(double mm) { return std::lround(mm * 1440 / 25.4); }

// Text for RTF: control characters escaped, everything beyond ASCII as \uN with "?" for
// readers without Unicode.
QByteArray RtfEscaped(const QString& text) {
  QByteArray out;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == u'\n') {
      out += "\\line ";
    } else if (u == u'\t') {
      // The space ends the control word; without it a following letter would be read as part of
      // the word.
      out += "\\tab ";
    } else if (u < 0x20) {
      // The remaining control characters are left out.
      continue;
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
    }
  }
  return out;
}

// The font and colour tables, filled while the pages are written.
class RtfTables {
 public:
  // Returns the N of \fN, which is the family's position in FontOrder; a known family gets its old
  // number back. Characters that would end or break a table entry are taken out of the name first,
  // and a name left empty becomes Arial.
  int Font(const QString& family) {
    QString clean;
    for (QChar c : family)
      if (c != u';' && c != u'{' && c != u'}' && c != u'\\') clean += c;
    if (clean.isEmpty()) clean = QStringLiteral("Arial");
    auto [it, added] = Fonts.emplace(clean, static_cast<int>(Fonts.size()));
    if (added) FontOrder.push_back(clean);
    return it->second;
  }
  int Color(const QColor& color) {
    // An invalid colour counts as black. The alpha part is masked off, so colours that differ only
    // in it share an entry.
    const QRgb rgb = (color.isValid() ? color : QColor(Qt::black)).rgb() & 0xffffff;
    // Numbers start at 1, because the lone semicolon that opens the colour table is entry 0, the
    // reader's automatic colour.
    auto [it, added] = Colors.emplace(rgb, static_cast<int>(Colors.size()) + 1);
    if (added) ColorOrder.push_back(rgb);
    return it->second;
  }
  QByteArray Header() const {
    QByteArray out = "{\\fonttbl";
    for (size_t i = 0; i < FontOrder.size(); ++i)
      out += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil " +
             RtfEscaped(FontOrder[i]) + ";}";
    out += "}\n{\\colortbl;";
    for (QRgb rgb : ColorOrder)
      out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) +
             "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
    return out + "}\n";
  }

 private:
  std::map<QString, int> Fonts;
  std::vector<QString> FontOrder;
  std::map<QRgb, int> Colors;
  std::vector<QRgb> ColorOrder;
};

// Starts a paragraph in a frame placed from the page's top left corner. \pard\plain clears the
// format of the paragraph before. The minus in \absh asks for exactly this height, and the least
// size of 1 twip keeps a flat rectangle from meaning automatic height.
QByteArray FramePosition(const QRectF& rect) {
  return "\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(Twips(rect.left())) + "\\posy" +
         QByteArray::number(Twips(rect.top())) + "\\absw" +
         QByteArray::number(std::max(1L, Twips(rect.width()))) + "\\absh-" +
         QByteArray::number(std::max(1L, Twips(rect.height()))) + "\\nowrap";
}

QByteArray Alignment(int alignment) {
  // Right is tested before centre, and anything else, justified text included, goes out
  // left-aligned.
  if (alignment & Qt::AlignRight) return "\\qr";
  if (alignment & Qt::AlignHCenter) return "\\qc";
  return "\\ql";
}

QByteArray CharacterFormat(const DrawCommand& command, RtfTables& tables) {
  QByteArray out = "\\f" + QByteArray::number(tables.Font(command.Font.family()));
  // A font sized in pixels reports -1 as its point size; it is written with 10 pt.
  const double size = command.Font.pointSizeF() > 0 ? command.Font.pointSizeF() : 10;
  // \fs counts half-points, so 10.5 pt is written as 21.
  out += "\\fs" + QByteArray::number(std::lround(size * 2));
  if (command.Font.bold()) out += "\\b";
  if (command.Font.italic()) out += "\\i";
  if (command.Font.underline()) out += "\\ul";
  out += "\\cf" + QByteArray::number(tables.Color(command.Color));
  return out;
}

QByteArray TextFrames(const DrawCommand& command, RtfTables& tables) {
  QByteArray out;
  const QByteArray format = CharacterFormat(command, tables);
  for (const TextLine& line : command.Lines) {
    if (line.Text.isEmpty()) continue;
    // The braces keep the character format to this line. The alignment stands outside them, as it
    // belongs to the paragraph.
    out += FramePosition(line.Rect) + Alignment(command.Alignment) + '{' + format + ' ' +
           RtfEscaped(line.Text) + "}\\par\n";
  }
  return out;
}

// Reduces the HTML in the first line to plain text in a single frame, in the text document's
// default font instead of the command's. The command must have a line; PageSection checks that.
QByteArray RichTextFrame(const DrawCommand& command, RtfTables& tables) {
  QTextDocument document;
  document.setHtml(command.Lines.front().Text);
  DrawCommand plain = command;
  plain.Font = document.defaultFont();
  return FramePosition(command.Rect) + "\\ql{" + CharacterFormat(plain, tables) + ' ' +
         RtfEscaped(document.toPlainText()) + "}\\par\n";
}

QByteArray PictureFrame(const DrawCommand& command) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // A picture that can't be encoded is left out, and the page goes on without it.
  if (!command.Picture.save(&buffer, "PNG")) return {};
  // \picw and \pich are the size in pixels, the two goal values the printed size in twips.
  return FramePosition(command.Rect) + "{\\pict\\pngblip\\picw" +
         QByteArray::number(command.Picture.width()) + "\\pich" +
         QByteArray::number(command.Picture.height()) + "\\picwgoal" +
         QByteArray::number(Twips(command.Rect.width())) + "\\pichgoal" +
         QByteArray::number(Twips(command.Rect.height())) + "\n" + png.toHex() + "}\\par\n";
}

// Builds three control words from a prefix: "dplineco" with pure red gives
// \dplinecor255\dplinecog0\dplinecob0.
QByteArray ColorWords(const char* prefix, const QColor& color) {
  const QColor c = color.isValid() ? color : QColor(Qt::black);
  return QByteArray("\\") + prefix + "r" + QByteArray::number(c.red()) + "\\" + prefix + "g" +
         QByteArray::number(c.green()) + "\\" + prefix + "b" + QByteArray::number(c.blue());
}

// A line, rectangle or ellipse as a drawing object anchored to the page.
QByteArray DrawingObject(const DrawCommand& command) {
  const QRectF& r = command.Rect;
  QByteArray out = "{\\*\\do\\dobxpage\\dobypage\\dodhgt0";
  switch (command.Type) {
    case DrawCommand::Kind::Line:
      // The two points are relative to the object's own corner, so a width or height of 0 gives an
      // upright or level line.
      out += "\\dpline\\dpptx0\\dppty0\\dpptx" + QByteArray::number(Twips(r.width())) + "\\dppty" +
             QByteArray::number(Twips(r.height()));
      break;
    case DrawCommand::Kind::Ellipse:
      out += "\\dpellipse";
      break;
    case DrawCommand::Kind::RoundRect:
      out += "\\dprect\\dproundr";
      break;
    default:
      out += "\\dprect";
  }
  out += "\\dpx" + QByteArray::number(Twips(r.left())) + "\\dpy" +
         QByteArray::number(Twips(r.top())) + "\\dpxsize" + QByteArray::number(Twips(r.width())) +
         "\\dpysize" + QByteArray::number(Twips(r.height()));
  // Without a pen width the shape has no outline, and without a valid fill colour no filling.
  if (command.PenWidth > 0)
    out += ColorWords("dplineco", command.Color) + "\\dplinew" +
           QByteArray::number(Twips(command.PenWidth)) + "\\dplinesolid";
  else
    out += "\\dplinehollow";
  if (command.Fill.isValid())
    out += ColorWords("dpfillfgc", command.Fill) + ColorWords("dpfillbgc", command.Fill) +
           "\\dpfillpat1";
  else
    out += "\\dpfillpat0";
  return out + "}\n";
}

// Each section states its own paper size with zero margins, so pages of different sizes can follow
// each other.
QByteArray PageSection(const Page& page, RtfTables& tables) {
  QByteArray out = "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(Twips(page.SizeMm.width())) +
                   "\\pghsxn" + QByteArray::number(Twips(page.SizeMm.height())) +
                   "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
  for (const DrawCommand& command : page.Commands) {
    switch (command.Type) {
      case DrawCommand::Kind::Text:
        out += TextFrames(command, tables);
        break;
      case DrawCommand::Kind::RichText:
        if (!command.Lines.empty()) out += RichTextFrame(command, tables);
        break;
      case DrawCommand::Kind::Image:
        if (!command.Picture.isNull()) out += PictureFrame(command);
        break;
      default:
        out += DrawingObject(command);
    }
  }
  return out;
}

}  // namespace

QByteArray RtfDevice::RtfText(const Document& document) {
  RtfTables tables;
  // Entered before any page so that Arial is font 0, the one \deff0 names, and black is colour 1.
  tables.Font(QStringLiteral("Arial"));
  tables.Color(Qt::black);
  QByteArray body;
  for (size_t i = 0; i < document.Pages.size(); ++i) {
    // A stop requested by the user takes effect between pages, before Render has touched the file.
    qdl::throwIfStopped(qdl::progressStopToken());
    // The break stands between pages; one after the last page would start another section.
    if (i > 0) body += "\\sect\n";
    body += PageSection(document.Pages[i], tables);
  }
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + tables.Header();
  if (!document.Pages.empty()) {
    const QSizeF& first = document.Pages.front().SizeMm;
    out += "\\paperw" + QByteArray::number(Twips(first.width())) + "\\paperh" +
           QByteArray::number(Twips(first.height())) + "\\margl0\\margr0\\margt0\\margb0\n";
  }
  return out + body + "}\n";
}

void RtfDevice::Render(const Document& document) {
  writeFileSafely(FileName, RtfText(document), OnComplete);
}

}  // namespace report
