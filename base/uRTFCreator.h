#pragma once
// Assembles formatted text (help texts, address labels) and hands it out as RTF, written the way
// a rich-edit control writes it: a font table, a colour table when colours are used, the
// character formats as control words, one \par after every paragraph, characters of
// Windows-1252 as \'xx and all others as \uN?, and \pard with \qc or \qr where the paragraph
// alignment changes. It also reads RTF back (what this class and rich-edit controls write:
// fonts, sizes, colours, bold, italic, underline, strike-out, paragraph alignment, paragraphs
// and line breaks) and takes any other text as plain text.
//
// The data layer has no rich-edit control: the operations that copy to or from one take and
// return RTF text instead, and Paragraphs() gives the document to a view that shows it.

#include <QtCore/QHash>
#include <QtCore/QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace qdl {

// A colour as 0xAARRGGBB (QRgb). An alpha of 0 stands for the window-text colour, which RTF
// writes as the automatic colour.
using RtfColor = std::uint32_t;

}  // namespace qdl

inline constexpr qdl::RtfColor clWindowText = 0;

namespace qdl {

struct RtfFormat {
  QString FontName = QStringLiteral("MS Sans Serif");
  int HalfPoints = 16;  // the size in half points (8 points)
  RtfColor Color = clWindowText;
  bool Bold = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool Italic = false;

  bool operator==(const RtfFormat&) const = default;
};

size_t qHash(const RtfFormat& format, size_t seed = 0) noexcept;

// Text in one format. A soft line break inside a paragraph is the character U+000B.
struct RtfRun {
  QString Text;
  RtfFormat Format;
};

// Justified text (\qj) reads as left-aligned.
enum class RtfAlignment : std::uint8_t { Left, Center, Right };

struct RtfParagraph {
  std::vector<RtfRun> Runs;
  RtfAlignment Alignment = RtfAlignment::Left;
};

}  // namespace qdl

class TRTFCreator {
 public:
  TRTFCreator();

  // Empties the document.
  void Clear();
  // Sets the format of the insertion point (the end of the document). Size in points.
  void SetFont(const QString& fontName, int size, qdl::RtfColor color, bool bold, bool underline,
               bool strikeOut, bool italic);
  // Appends Text in the given format; CR LF, CR and LF in it start new paragraphs.
  void AddText(const QString& text, const QString& fontName, int size, qdl::RtfColor color,
               bool bold, bool underline, bool strikeOut, bool italic);
  // The same in a format given whole (sizes in half points).
  void AddText(const QString& text, const qdl::RtfFormat& format);
  // Starts a new paragraph at the end of the document; it keeps the alignment of the one before.
  void AddLineBreak();
  // Aligns the last paragraph (the one holding the insertion point).
  void SetAlignment(qdl::RtfAlignment alignment);

  QString GetRtfText() const;
  // The paragraphs joined by CR LF, without a break after the last one.
  QString GetPlainText() const;
  // Replaces the document: RTF (a text beginning with "{\rtf") is interpreted, any other text is
  // taken as plain text in the format of the insertion point. The caret goes to the end.
  void SetRtfText(const QString& text);

  // The RTF a rich-edit control loads to show the document.
  QString CopyToRichEdit() const;
  // Loads the RTF that a rich-edit control wrote.
  void CopyFromRichEdit(const QString& rtf);

  // Never empty; the last paragraph holds the caret. Built on first use after a change.
  const std::vector<qdl::RtfParagraph>& Paragraphs() const;

 private:
  // Where a format starts in the text.
  struct FormatStart {
    qsizetype Position;
    int Format;  // index into formats_
  };

  void appendText(const QString& text);
  void appendCharacter(QChar character, const qdl::RtfFormat& format);
  void appendParagraph();
  void alignLastParagraph(qdl::RtfAlignment alignment);
  // Calls run(paragraph, text, format) for each run and paragraphEnd(paragraph) after each
  // paragraph.
  template <class Run, class ParagraphEnd>
  void forEachRun(Run&& run, ParagraphEnd&& paragraphEnd) const;

  // The document as one text, each paragraph but the last ended by a line feed, and the formats
  // where they change: a document of many short lines takes little more than its text.
  QString text_;
  std::vector<FormatStart> formatStarts_;
  std::vector<qdl::RtfFormat> formats_;  // each format once, in the order of first use
  QHash<qdl::RtfFormat, int> formatIndexes_;
  // Where the alignment changes, by paragraph number (left before the first change).
  std::vector<std::pair<qsizetype, qdl::RtfAlignment>> alignmentStarts_;
  qsizetype paragraphCount_ = 1;
  qdl::RtfFormat format_;  // of the insertion point
  mutable std::vector<qdl::RtfParagraph> paragraphs_;
  mutable bool paragraphsBuilt_ = false;
};
