/*
 * Moves rich text between Qt's text document and the RTF document model, for loading, saving and
 * the clipboard alike. One function inserts a parsed document at a cursor and another walks a text
 * document block by block to rebuild the model; the pane's methods are thin users of these two.
 * Text that is loaded or copied therefore goes through the same conversions, and only what both
 * directions translate survives. After a load the pane reads its own content back and keeps that
 * RTF as the reference for later comparison.
 */
#include "framework/ui/RichTextPane.h"

#include <QtCore/QMimeData>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>

#include <cmath>

namespace {

constexpr char16_t kSoftLineBreak = 0x0B;
const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");

Qt::Alignment toQt(qdl::RtfAlignment alignment) {
  switch (alignment) {
    case qdl::RtfAlignment::Center:
      return Qt::AlignHCenter;
    case qdl::RtfAlignment::Right:
      return Qt::AlignRight;
    case qdl::RtfAlignment::Left:
      break;
  }
  return Qt::AlignLeft;
}

// Justified or unset alignment has no counterpart here and comes back as Left.
qdl::RtfAlignment fromQt(Qt::Alignment alignment) {
  if (alignment & Qt::AlignHCenter) return qdl::RtfAlignment::Center;
  if (alignment & Qt::AlignRight) return qdl::RtfAlignment::Right;
  return qdl::RtfAlignment::Left;
}

QTextCharFormat toQt(const qdl::RtfFormat& format) {
  QTextCharFormat result;
  result.setFontFamilies({format.FontName});
  // Half points keep sizes such as 10.5 pt whole: 21 becomes 10.5 here, and reading it back gives
  // lround(10.5 * 2) = 21.
  result.setFontPointSize(format.HalfPoints / 2.0);
  result.setFontWeight(format.Bold ? QFont::Bold : QFont::Normal);
  result.setFontItalic(format.Italic);
  result.setFontUnderline(format.Underline);
  result.setFontStrikeOut(format.StrikeOut);
  // The automatic colour follows the window's text colour.
  if ((format.Color >> 24) != 0) result.setForeground(QColor::fromRgb(format.Color & 0xFFFFFF));
  return result;
}

qdl::RtfFormat fromQt(const QTextCharFormat& format, const QFont& documentFont) {
  // A fragment's format holds only what was set on it; resolving fills the rest from the
  // document's default font.
  const QFont font = format.font().resolve(documentFont);
  qdl::RtfFormat result;
  result.FontName = font.family();
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : documentFont.pointSizeF();
  // A font sized in pixels reports -1 points, so the document font's size stands in; if that has
  // none either, 16 half points make 8 pt.
  result.HalfPoints = points > 0 ? static_cast<int>(std::lround(points * 2)) : 16;
  result.Bold = font.bold();
  result.Italic = font.italic();
  result.Underline = font.underline();
  result.StrikeOut = font.strikeOut();
  // The top byte marks a colour as set: explicit black becomes 0xFF000000, which the conversion to
  // Qt applies, while a value with a zero top byte is left automatic.
  if (format.hasProperty(QTextFormat::ForegroundBrush) &&
      format.foreground().style() != Qt::NoBrush)
    result.Color = 0xFF000000u | (format.foreground().color().rgb() & 0xFFFFFF);
  return result;
}

}  // namespace

namespace qdl {

void insertRtfDocument(QTextCursor& cursor, const TRTFCreator& document, FirstParagraph first) {
  // Groups all insertions into a single undo step, so every path must reach endEditBlock.
  cursor.beginEditBlock();
  bool firstParagraph = true;
  for (const RtfParagraph& paragraph : document.Paragraphs()) {
    // Starting from the cursor's own block format keeps its other properties, such as margins;
    // only the alignment is replaced.
    QTextBlockFormat block = cursor.blockFormat();
    block.setAlignment(toQt(paragraph.Alignment));
    if (!firstParagraph) {
      cursor.insertBlock(block);
    } else if (first == FirstParagraph::Aligned) {
      cursor.setBlockFormat(block);
    }
    firstParagraph = false;
    for (const RtfRun& run : paragraph.Runs) {
      QString text = run.Text;
      // The line separator breaks the line inside the block; a newline character would make
      // insertText start a new paragraph.
      text.replace(QChar(kSoftLineBreak), QChar(QChar::LineSeparator));
      cursor.insertText(text, toQt(run.Format));
    }
  }
  cursor.endEditBlock();
}

void readRtfDocument(const QTextDocument& text, TRTFCreator& document) {
  document.Clear();
  for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
    // Breaks go between blocks only: three blocks give two breaks, and a single block gives none.
    if (block != text.begin()) document.AddLineBreak();
    document.SetAlignment(fromQt(block.blockFormat().alignment()));
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      if (!fragment.fragment().isValid()) continue;
      QString run = fragment.fragment().text();
      run.replace(QChar(QChar::LineSeparator), QChar(kSoftLineBreak));
      // Pictures and other objects stand in the text as this character.
      run.remove(QChar(QChar::ObjectReplacementCharacter));
      if (!run.isEmpty())
        document.AddText(run, fromQt(fragment.fragment().charFormat(), text.defaultFont()));
    }
  }
}

RichTextPane::RichTextPane(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(true);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void RichTextPane::SetRtf(const QString& rtf) {
  clear();
  if (!rtf.isEmpty()) {
    TRTFCreator document;
    document.SetRtfText(rtf);
    QTextCursor cursor(this->document());
    insertRtfDocument(cursor, document, FirstParagraph::Aligned);
  }
  // The insertion above was recorded as an edit; without this, undo right after loading would take
  // the loaded text away again.
  this->document()->clearUndoRedoStacks();
  this->document()->setModified(false);
  // Taken from the pane, not from the argument, because the regenerated RTF may be worded
  // differently from the input and would then look like a change.
  loadedRtf_ = Rtf();
}

QString RichTextPane::Rtf() const {
  TRTFCreator document;
  readRtfDocument(*this->document(), document);
  return document.GetRtfText();
}

bool RichTextPane::HasText() const { return !document()->isEmpty(); }

RtfAlignment RichTextPane::Alignment() const { return fromQt(alignment()); }

void RichTextPane::SetAlignment(RtfAlignment alignment) { setAlignment(toQt(alignment)); }

QMimeData* RichTextPane::createMimeDataFromSelection() const {
  auto* mime = new QMimeData;
  const QTextCursor selection = textCursor();
  QTextDocument part;
  // Copying the selection into a document of its own lets the whole-document reader serve for a
  // part of the text.
  QTextCursor(&part).insertFragment(selection.selection());
  TRTFCreator document;
  readRtfDocument(part, document);
  mime->setData(kRtfMime, document.GetRtfText().toLatin1());
  mime->setText(document.GetPlainText());
  return mime;
}

bool RichTextPane::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt) || source->hasText();
}

void RichTextPane::insertFromMimeData(const QMimeData* source) {
  // textCursor() returns a copy, so each path has to hand the moved cursor back with
  // setTextCursor.
  QTextCursor cursor = textCursor();
  const QString format = source->hasFormat(kRtfMime)      ? kRtfMime
                         : source->hasFormat(kRtfMimeAlt) ? kRtfMimeAlt
                                                          : QString();
  if (!format.isEmpty()) {
    // RTF is 7-bit text; other characters are escaped in it.
    const QString rtf = QString::fromLatin1(source->data(format));
    // Data without the RTF opening falls through to the plain text below, if the source offers
    // any.
    if (rtf.startsWith(QStringLiteral("{\\rtf"))) {
      TRTFCreator document;
      document.SetRtfText(rtf);
      // Joined keeps the target paragraph's alignment: a centred word pasted into a left-aligned
      // line stays left, while further pasted paragraphs bring their own alignment.
      insertRtfDocument(cursor, document, FirstParagraph::Joined);
      setTextCursor(cursor);
      return;
    }
  }
  if (source->hasText()) cursor.insertText(source->text());
  setTextCursor(cursor);
}

}  // namespace qdl
