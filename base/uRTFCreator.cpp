/*
 * Keeps a formatted text as one flat string with two side lists, one of the positions where the
 * character format changes and one of the paragraphs where the alignment changes, and converts it
 * to and from RTF. Text is added at the end only. For output, forEachRun cuts the string into runs
 * and paragraph ends, which either fill the paragraph list or go to RtfWriter as control words and
 * escaped text. For input, RtfReader walks the RTF with a stack of group states and hands
 * characters and paragraph ends back to the same append methods. The writer ends the last
 * paragraph with \par too, and SetRtfText takes that one off again, so a text comes back with the
 * same number of paragraphs.
 */
#include "base/uRTFCreator.h"

#include "base/uCodePage.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <optional>

namespace {

const QString kRtfLineEnd = QStringLiteral("\r\n");
// A line break inside a paragraph, kept in the text as this character: written and read as \line,
// and turned into a line end in plain text.
constexpr char16_t kSoftLineBreak = 0x0B;
// Ends a paragraph in the document's text; no run holds it (line ends in added text start
// paragraphs, and RTF text drops control characters).
constexpr QChar kParagraphEnd = u'\n';
// Open groups the reader keeps a state for; a group that would go deeper is dropped whole.
constexpr std::size_t kMaxGroupDepth = 256;

// A zero top byte means no colour of its own. Explicit black is 0xFF000000 and gets a colour table
// entry, while 0x00000000 stays automatic.
bool isAutomatic(qdl::RtfColor color) { return (color >> 24) == 0; }

// Left needs no word, because the writer puts \pard before the result and \pard already resets to
// left.
QString alignmentWord(qdl::RtfAlignment alignment) {
  switch (alignment) {
    case qdl::RtfAlignment::Center:
      return QStringLiteral("\\qc");
    case qdl::RtfAlignment::Right:
      return QStringLiteral("\\qr");
    case qdl::RtfAlignment::Left:
      break;
  }
  return {};
}

// The alignment of paragraph after paragraph, asked in rising order.
class AlignmentCursor {
 public:
  // Keeps a reference, so the list must outlive the cursor and stay unchanged while it is in use.
  explicit AlignmentCursor(const std::vector<std::pair<qsizetype, qdl::RtfAlignment>>& starts)
      : starts_(starts) {}
  // Moves past every start up to `paragraph` and never back, so a whole pass over the paragraphs
  // costs one walk of the list. With starts (2, Center) and (5, Left), paragraphs 0 and 1 give
  // Left, 2 to 4 Center, and 5 onwards Left.
  qdl::RtfAlignment at(qsizetype paragraph) {
    while (next_ < starts_.size() && starts_[next_].first <= paragraph)
      current_ = starts_[next_++].second;
    return current_;
  }

 private:
  const std::vector<std::pair<qsizetype, qdl::RtfAlignment>>& starts_;
  std::size_t next_ = 0;
  qdl::RtfAlignment current_ = qdl::RtfAlignment::Left;
};

// The Windows-1252 byte of each character above ASCII that the code page holds.
const QHash<char16_t, int>& windows1252Bytes() {
  // Built once, on first use, by decoding each byte from 0x80 up and turning the result round, so
  // writing and reading follow the same code page.
  static const QHash<char16_t, int> bytes = [] {
    QHash<char16_t, int> table;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const QString character = qdl::windows1252ToUnicode(QByteArray(1, static_cast<char>(byte)));
      if (character.size() == 1) table.insert(character.at(0).unicode(), byte);
    }
    return table;
  }();
  return bytes;
}

// --- Writing ---

class RtfWriter {
 public:
  // The tables hold the formats in the order given; the first format names its font and size
  // at the start, also in an empty document.
  RtfWriter(const std::vector<qdl::RtfFormat>& formats, const qdl::RtfFormat& firstFormat,
            qdl::RtfAlignment firstAlignment)
      : alignment_(firstAlignment) {
    for (const auto& format : formats) addTables(format);
    // No fonts means the document has no text yet. The first format then supplies the only font,
    // which the \f and \fs words below refer to.
    if (fonts_.isEmpty()) addTables(firstFormat);
    rtf_ = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl");
    for (qsizetype i = 0; i < fonts_.size(); ++i)
      rtf_ += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(escapeText(fonts_.at(i)));
    rtf_ += u'}' + kRtfLineEnd;
    // The lone semicolon is entry 0, the automatic colour, so colors_[0] is addressed as \cf1.
    if (!colors_.empty()) {
      rtf_ += QStringLiteral("{\\colortbl ;");
      for (qdl::RtfColor color : colors_) {
        rtf_ += QStringLiteral("\\red%1\\green%2\\blue%3;")
                    .arg((color >> 16) & 0xFF)
                    .arg((color >> 8) & 0xFF)
                    .arg(color & 0xFF);
      }
      rtf_ += u'}' + kRtfLineEnd;
    }
    rtf_ += QStringLiteral("\\viewkind4\\uc1\\pard") + alignmentWord(firstAlignment);
    rtf_ += formatChange(firstFormat);
  }

  // Writes only the words that differ from the run before. That holds across paragraphs too, since
  // \par and \pard leave the character format alone.
  void run(QStringView text, const qdl::RtfFormat& format) {
    rtf_ += formatChange(format);
    rtf_ += escapeText(text);
  }

  // `next`: the alignment of the paragraph that follows, if one does.
  void paragraphEnd(std::optional<qdl::RtfAlignment> next) {
    rtf_ += QStringLiteral("\\par") + kRtfLineEnd;
    // The line end after \par already ends the control word, so text that follows needs no blank.
    pendingDelimiter_ = false;
    // RTF carries the alignment over to the next paragraph, so it is written only where it
    // changes; alignment_ remembers what is in force.
    if (next && *next != alignment_) {
      rtf_ += QStringLiteral("\\pard") + alignmentWord(*next);
      alignment_ = *next;
      pendingDelimiter_ = true;
    }
  }

  // Moves the text out, so the writer is spent after this call.
  QString finish() {
    rtf_ += u'}' + kRtfLineEnd;
    return std::move(rtf_);
  }

 private:
  void addTables(const qdl::RtfFormat& format) {
    if (!fonts_.contains(format.FontName)) fonts_ << format.FontName;
    // Index 0 here means "not listed yet". The top byte is cut off before storing, and colorIndex
    // compares the same way, so the lookup finds the entry again.
    if (!isAutomatic(format.Color) && colorIndex(format.Color) == 0)
      colors_.push_back(format.Color & 0xFFFFFF);
  }

  int colorIndex(qdl::RtfColor color) const {
    if (isAutomatic(color)) return 0;
    for (std::size_t i = 0; i < colors_.size(); ++i) {
      if (colors_[i] == (color & 0xFFFFFF)) return static_cast<int>(i) + 1;
    }
    return 0;
  }

  // The control words that lead from the format written last to `format`.
  QString formatChange(const qdl::RtfFormat& format) {
    QString words;
    // For the first format there is nothing to compare with: font and size are written in any
    // case, the colour only if it is not automatic, and the styles only where they differ from a
    // default RtfFormat.
    const bool first = !written_.has_value();
    const qdl::RtfFormat before = first ? qdl::RtfFormat{} : *written_;
    const int color = colorIndex(format.Color);
    if (color != (first ? 0 : colorIndex(before.Color)))
      words += QStringLiteral("\\cf%1").arg(color);
    if (format.Underline != before.Underline)
      words += format.Underline ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone");
    if (format.Bold != before.Bold)
      words += format.Bold ? QStringLiteral("\\b") : QStringLiteral("\\b0");
    if (format.Italic != before.Italic)
      words += format.Italic ? QStringLiteral("\\i") : QStringLiteral("\\i0");
    if (format.StrikeOut != before.StrikeOut)
      words += format.StrikeOut ? QStringLiteral("\\strike") : QStringLiteral("\\strike0");
    if (first || format.FontName != before.FontName)
      words += QStringLiteral("\\f%1").arg(fonts_.indexOf(format.FontName));
    if (first || format.HalfPoints != before.HalfPoints)
      words += QStringLiteral("\\fs%1").arg(format.HalfPoints);
    written_ = format;
    // Only ever set here, not cleared: when nothing changed, a control word written earlier may
    // still be waiting for its blank.
    if (!words.isEmpty()) pendingDelimiter_ = true;
    return words;
  }

  // Text with RTF's special characters escaped. A blank ends the control words before it.
  QString escapeText(QStringView text) {
    QString rtf;
    for (const QChar character : text) {
      const char16_t unit = character.unicode();
      QString piece;
      if (unit == u'\\' || unit == u'{' || unit == u'}') {
        piece = u'\\' + character;
      } else if (unit == u'\t') {
        piece = QStringLiteral("\\tab");
      } else if (unit == kSoftLineBreak) {
        piece = QStringLiteral("\\line");
      } else if (unit < 0x20) {
        // Other control characters are dropped without touching the pending blank, which the next
        // written character still needs.
        continue;
      } else if (unit < 0x80) {
        piece = character;
      } else if (const auto byte = windows1252Bytes().constFind(unit);
                 byte != windows1252Bytes().constEnd()) {
        // Two hex digits with a leading zero, as the reader takes exactly two: "ä" becomes \'e4.
        piece = QStringLiteral("\\'%1").arg(*byte, 2, 16, QChar(u'0'));
      } else {
        piece = QStringLiteral("\\u%1?").arg(static_cast<int>(static_cast<std::int16_t>(unit)));
      }
      // A piece that starts with a backslash ends the control word before it by itself; anything
      // else would run into it. After \b, "x" gives "\b x", while "ä" gives "\b\'e4". A blank in
      // the text also gets the extra one, or the reader would swallow it.
      const bool startsWithWordCharacter = piece.at(0) != u'\\';
      if (pendingDelimiter_ && startsWithWordCharacter) rtf += u' ';
      pendingDelimiter_ = piece == u"\\tab" || piece == u"\\line";
      rtf += piece;
    }
    return rtf;
  }

  QString rtf_;
  QStringList fonts_;
  std::vector<qdl::RtfColor> colors_;  // 0x00RRGGBB, table index - 1
  std::optional<qdl::RtfFormat> written_;
  qdl::RtfAlignment alignment_;    // of the paragraph being written
  bool pendingDelimiter_ = false;  // a control word was written last
};

// --- Reading ---

// Reads RTF into a document through two callbacks: a character in its format, the end of a
// paragraph.
class RtfReader {
 public:
  using CharacterSink = std::function<void(QChar, const qdl::RtfFormat&)>;
  // Ends a paragraph of the given alignment.
  using ParagraphSink = std::function<void(qdl::RtfAlignment)>;

  // Keeps a reference to the text, which must live until read() is done.
  RtfReader(const QString& rtf, CharacterSink character, ParagraphSink paragraph)
      : rtf_(rtf), character_(std::move(character)), paragraph_(std::move(paragraph)) {}

  void read() {
    while (position_ < rtf_.size()) {
      const QChar character = rtf_.at(position_++);
      if (character == u'{' && stack_.size() >= kMaxGroupDepth) {
        skipGroup();
      } else if (character == u'{') {
        // A group starts with a copy of the state around it, and closing it brings the outer state
        // back. Formats set inside a group therefore end with it.
        stack_.push_back(stack_.empty() ? State{} : stack_.back());
        skipCount_ = 0;
      } else if (stack_.empty()) {
        break;  // past the document's closing brace
      } else if (character == u'}') {
        endGroup();
      } else if (character == u'\\') {
        readControl();
      } else if (character != u'\r' && character != u'\n') {
        // Bare line ends in the RTF source are only layout and were filtered out above; paragraphs
        // come from control words.
        addCharacter(character);
      }
    }
  }

  // The format at the last character or paragraph end of the document's text, or a default one
  // when there was none.
  qdl::RtfFormat lastFormat() const { return lastFormat_; }
  // The alignment in force where the document's text ended.
  qdl::RtfAlignment lastAlignment() const { return lastAlignment_; }

 private:
  enum class Destination { Text, Skip, FontTable, ColorTable };

  struct State {
    Destination destination = Destination::Text;
    int font = -1;  // -1: the default font
    // RTF's default size of 12 points, in half points.
    int halfPoints = 24;
    int color = 0;
    bool bold = false;
    bool underline = false;
    bool strikeOut = false;
    bool italic = false;
    int unicodeSkip = 1;
    qdl::RtfAlignment alignment = qdl::RtfAlignment::Left;
  };

  // Drops a group nested deeper than any document needs, with all it holds: a state for each
  // of many thousand levels would take many times the size of the text.
  void skipGroup() {
    // The opening brace has been read already, so the count starts at 1. The character after a
    // backslash is passed over unseen, so that \{ and \} don't count as braces.
    for (int depth = 1; depth > 0 && position_ < rtf_.size();) {
      const QChar character = rtf_.at(position_++);
      if (character == u'\\')
        ++position_;
      else if (character == u'{')
        ++depth;
      else if (character == u'}')
        --depth;
    }
  }

  void endGroup() {
    // Takes a font name that the group ended without a semicolon. After a semicolon fontName_ is
    // empty, so the name stored there is not overwritten.
    if (stack_.back().destination == Destination::FontTable && fontNumber_ >= 0 &&
        !fontName_.trimmed().isEmpty())
      fonts_[fontNumber_] = fontName_.trimmed();
    stack_.pop_back();
    skipCount_ = 0;
  }

  void readControl() {
    // The position is just behind the backslash; one at the very end of the text is ignored.
    if (position_ >= rtf_.size()) return;
    const QChar symbol = rtf_.at(position_);
    if (!symbol.isLetter() || symbol.unicode() > 0x7F) {
      ++position_;
      readSymbol(symbol);
      return;
    }
    QString word;
    while (position_ < rtf_.size() && rtf_.at(position_).unicode() < 0x80 &&
           rtf_.at(position_).isLetter())
      word += rtf_.at(position_++);
    std::optional<int> parameter;
    const qsizetype numberStart = position_;
    // A minus sign belongs to the word only when a digit follows; otherwise it stays in place as
    // text.
    if (position_ + 1 < rtf_.size() && rtf_.at(position_) == u'-' &&
        rtf_.at(position_ + 1).isDigit())
      ++position_;
    while (position_ < rtf_.size() && rtf_.at(position_).isDigit()) ++position_;
    if (position_ > numberStart) {
      bool ok = false;
      const int value = rtf_.mid(numberStart, position_ - numberStart).toInt(&ok);
      // A number too large for int counts as no parameter.
      if (ok) parameter = value;
    }
    // Exactly one blank belongs to the control word; a second one is text.
    if (position_ < rtf_.size() && rtf_.at(position_) == u' ') ++position_;
    applyWord(word, parameter);
  }

  void readSymbol(QChar symbol) {
    switch (symbol.unicode()) {
      case u'\'': {
        const int byte = rtf_.mid(position_, 2).toInt(nullptr, 16);
        position_ += 2;
        if (skipCount_ > 0) {
          --skipCount_;
          return;
        }
        addCharacter(qdl::windows1252ToUnicode(QByteArray(1, static_cast<char>(byte))).at(0),
                     false);
        return;
      }
      case u'*':
        // An optional destination this reader does not know.
        stack_.back().destination = Destination::Skip;
        return;
      case u'~':
        addCharacter(QChar(0x00A0));
        return;
      case u'_':
        addCharacter(QChar(0x2011));
        return;
      case u'-':
        return;  // optional hyphen
      case u'\r':
      case u'\n':
        addParagraph();  // "\" before a line end means \par
        return;
      // Covers the escaped backslash and braces, which stand for themselves.
      default:
        addCharacter(symbol);
    }
  }

  void applyWord(const QString& word, std::optional<int> parameter) {
    State& state = stack_.back();
    // A switch without a number means on: \b gives 1, \b0 gives 0.
    const int value = parameter.value_or(1);
    // The order of the tests matters. Words that open a destination come first, then the current
    // destination decides, so a \b or \f inside the font table never changes the format of the
    // text.
    if (word == u"fonttbl") {
      state.destination = Destination::FontTable;
    } else if (word == u"colortbl") {
      state.destination = Destination::ColorTable;
      colors_.clear();
      resetColor();
    } else if (skippedDestinations().contains(word)) {
      state.destination = Destination::Skip;
    } else if (state.destination == Destination::FontTable) {
      // Begins a font entry: the characters that follow, up to the semicolon, are its name.
      if (word == u"f") {
        fontNumber_ = value;
        fontName_.clear();
      }
    } else if (state.destination == Destination::ColorTable) {
      int* component = word == u"red"     ? &red_
                       : word == u"green" ? &green_
                       : word == u"blue"  ? &blue_
                                          : nullptr;
      if (component) {
        *component = value;
        hasColor_ = true;
      }
    } else if (word == u"deff") {
      defaultFont_ = value;
    } else if (word == u"bin") {
      // Raw data follows. It is jumped over in skipped groups as well, as braces or backslashes in
      // it would upset the group count.
      position_ += std::max(0, value);
    } else if (state.destination == Destination::Text) {
      applyTextWord(state, word, parameter, value);
    }
  }

  void applyTextWord(State& state, const QString& word, std::optional<int> parameter, int value) {
    static const QHash<QString, char16_t> characters = {
        {QStringLiteral("tab"), u'\t'},        {QStringLiteral("line"), kSoftLineBreak},
        {QStringLiteral("emdash"), 0x2014},    {QStringLiteral("endash"), 0x2013},
        {QStringLiteral("bullet"), 0x2022},    {QStringLiteral("lquote"), 0x2018},
        {QStringLiteral("rquote"), 0x2019},    {QStringLiteral("ldblquote"), 0x201C},
        {QStringLiteral("rdblquote"), 0x201D}, {QStringLiteral("emspace"), 0x2003},
        {QStringLiteral("enspace"), 0x2002},   {QStringLiteral("qmspace"), 0x2005},
    };
    // Page and section breaks have no counterpart in the document and are read as paragraph ends.
    if (word == u"par" || word == u"page" || word == u"sect") {
      addParagraph();
    } else if (const auto found = characters.constFind(word); found != characters.constEnd()) {
      addCharacter(QChar(*found));
    } else if (word == u"u" && parameter) {
      // The mask undoes the signed form: -1279 becomes 0xFB01 again.
      addCharacter(QChar(static_cast<char16_t>(*parameter & 0xFFFF)));
      // Set only after the character was added, since addCharacter would otherwise count the
      // character itself as the substitute.
      skipCount_ = state.unicodeSkip;
    } else if (word == u"uc") {
      state.unicodeSkip = std::max(0, value);
    } else if (word == u"plain") {
      // Character formats only.
      const int unicodeSkip = state.unicodeSkip;
      const qdl::RtfAlignment alignment = state.alignment;
      state = State{};
      state.unicodeSkip = unicodeSkip;
      state.alignment = alignment;
    } else if (word == u"pard" || word == u"ql" || word == u"qj") {
      state.alignment = qdl::RtfAlignment::Left;
      lastAlignment_ = state.alignment;
    } else if (word == u"qc") {
      state.alignment = qdl::RtfAlignment::Center;
      lastAlignment_ = state.alignment;
    } else if (word == u"qr") {
      state.alignment = qdl::RtfAlignment::Right;
      lastAlignment_ = state.alignment;
    } else if (word == u"b") {
      state.bold = value != 0;
    } else if (word == u"i") {
      state.italic = value != 0;
    } else if (word == u"strike" || word == u"striked") {
      state.strikeOut = value != 0;
    } else if (word == u"ulnone") {
      state.underline = false;
    } else if (word == u"ul" ||
               (word.startsWith(u"ul") && word.size() > 2 && !parameter && word != u"ulc")) {
      state.underline = value != 0;
    } else if (word == u"f") {
      state.font = value;
    } else if (word == u"fs") {
      state.halfPoints = value;
    } else if (word == u"cf") {
      state.color = value;
    }
  }

  // Groups whose content is not running text. Of a field only the instruction is dropped; its
  // result is read as text.
  static const QStringList& skippedDestinations() {
    static const QStringList words = {
        QStringLiteral("stylesheet"),
        QStringLiteral("info"),
        QStringLiteral("pict"),
        QStringLiteral("object"),
        QStringLiteral("header"),
        QStringLiteral("headerl"),
        QStringLiteral("headerr"),
        QStringLiteral("headerf"),
        QStringLiteral("footer"),
        QStringLiteral("footerl"),
        QStringLiteral("footerr"),
        QStringLiteral("footerf"),
        QStringLiteral("footnote"),
        QStringLiteral("fldinst"),
        QStringLiteral("pntext"),
        QStringLiteral("pntxta"),
        QStringLiteral("pntxtb"),
        QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"),
        QStringLiteral("revtbl"),
        QStringLiteral("rsidtbl"),
        QStringLiteral("generator"),
        QStringLiteral("xmlnstbl"),
        QStringLiteral("filetbl"),
        QStringLiteral("themedata"),
        QStringLiteral("colorschememapping"),
        QStringLiteral("latentstyles"),
        QStringLiteral("datastore"),
        QStringLiteral("annotation"),
        QStringLiteral("atnid"),
        QStringLiteral("atnauthor"),
        QStringLiteral("nonshppict"),
        QStringLiteral("shppict"),
        QStringLiteral("bkmkstart"),
        QStringLiteral("bkmkend"),
    };
    return words;
  }

  void resetColor() {
    red_ = green_ = blue_ = 0;
    // Tells an empty entry, which means automatic, from one that names black as
    // \red0\green0\blue0.
    hasColor_ = false;
  }

  void addCharacter(QChar character, bool countsForSkip = true) {
    // Substitute characters are counted off before the destination is looked at.
    const State& state = stack_.back();
    if (countsForSkip && skipCount_ > 0) {
      --skipCount_;
      return;
    }
    switch (state.destination) {
      case Destination::Skip:
        return;
      case Destination::FontTable:
        if (character == u';') {
          // The semicolon closes the name. Names met before any \f have no number and are dropped.
          if (fontNumber_ >= 0) fonts_[fontNumber_] = fontName_.trimmed();
          fontName_.clear();
        } else {
          fontName_ += character;
        }
        return;
      case Destination::ColorTable:
        if (character == u';') {
          // The 0xFF on top marks the colour as explicit. From "{\colortbl
          // ;\red255\green0\blue0;}" come two entries, clWindowText and 0xFFFF0000, so \cf1 is
          // red.
          colors_.push_back(hasColor_ ? 0xFF000000u | (red_ & 0xFF) << 16 | (green_ & 0xFF) << 8 |
                                            (blue_ & 0xFF)
                                      : clWindowText);
          resetColor();
        }
        return;
      case Destination::Text:
        break;
    }
    // This also keeps a line feed given as \'0a out of the text, where it would act as a paragraph
    // end that paragraphCount_ knows nothing of.
    if (character.unicode() < 0x20 && character != u'\t' && character.unicode() != kSoftLineBreak)
      return;
    lastFormat_ = currentFormat();
    lastAlignment_ = state.alignment;
    character_(character, lastFormat_);
  }

  void addParagraph() {
    if (stack_.back().destination != Destination::Text) return;
    lastFormat_ = currentFormat();
    // A paragraph gets the alignment in force at its end, not the one it began with.
    lastAlignment_ = stack_.back().alignment;
    paragraph_(lastAlignment_);
  }

  qdl::RtfFormat currentFormat() const {
    const State& state = stack_.back();
    qdl::RtfFormat format;
    // Numbers are looked up at the moment of use, so \deff may stand before the font table. An
    // unknown font or colour number leaves the default of RtfFormat.
    const auto font = fonts_.find(state.font < 0 ? defaultFont_ : state.font);
    if (font != fonts_.end()) format.FontName = font->second;
    format.HalfPoints = state.halfPoints;
    if (state.color >= 0 && static_cast<std::size_t>(state.color) < colors_.size())
      format.Color = colors_[static_cast<std::size_t>(state.color)];
    format.Bold = state.bold;
    format.Underline = state.underline;
    format.StrikeOut = state.strikeOut;
    format.Italic = state.italic;
    return format;
  }

  const QString& rtf_;
  CharacterSink character_;
  ParagraphSink paragraph_;
  qsizetype position_ = 0;
  // The innermost open group is at the back.
  std::vector<State> stack_;
  qdl::RtfFormat lastFormat_;
  qdl::RtfAlignment lastAlignment_ = qdl::RtfAlignment::Left;
  int skipCount_ = 0;  // characters still to drop after \uN
  std::map<int, QString> fonts_;
  int defaultFont_ = 0;
  int fontNumber_ = -1;
  QString fontName_;
  std::vector<qdl::RtfColor> colors_;  // the colour table from entry 0 (usually automatic)
  int red_ = 0;
  int green_ = 0;
  int blue_ = 0;
  bool hasColor_ = false;
};

}  // namespace

namespace qdl {

// Equal formats must give equal hashes, so a field may go in here only if the comparison of
// formats looks at it too.
size_t qHash(const RtfFormat& format, size_t seed) noexcept {
  return qHashMulti(seed, format.FontName, format.HalfPoints, format.Color, format.Bold,
                    format.Underline, format.StrikeOut, format.Italic);
}

}  // namespace qdl

TRTFCreator::TRTFCreator() { Clear(); }

void TRTFCreator::Clear() {
  text_.clear();
  formatStarts_.clear();
  formats_.clear();
  formatIndexes_.clear();
  alignmentStarts_.clear();
  // An empty document has one empty paragraph; the count is always one more than the paragraph
  // ends in text_.
  paragraphCount_ = 1;
  format_ = qdl::RtfFormat{};
  paragraphsBuilt_ = false;
}

// Applies to text added from now on, so the built paragraphs stay valid. Sizes come in points and
// are kept in half points: 12 becomes 24.
void TRTFCreator::SetFont(const QString& fontName, int size, qdl::RtfColor color, bool bold,
                          bool underline, bool strikeOut, bool italic) {
  format_.FontName = fontName;
  format_.HalfPoints = size * 2;
  format_.Color = color;
  format_.Bold = bold;
  format_.Underline = underline;
  format_.StrikeOut = strikeOut;
  format_.Italic = italic;
}

void TRTFCreator::AddText(const QString& text, const QString& fontName, int size,
                          qdl::RtfColor color, bool bold, bool underline, bool strikeOut,
                          bool italic) {
  SetFont(fontName, size, color, bold, underline, strikeOut, italic);
  appendText(text);
}

void TRTFCreator::AddText(const QString& text, const qdl::RtfFormat& format) {
  format_ = format;
  appendText(text);
}

void TRTFCreator::AddLineBreak() { appendParagraph(); }

// Aligns the paragraph at the end of the text, including what it already holds; later paragraphs
// take the alignment over until it is set again.
void TRTFCreator::SetAlignment(qdl::RtfAlignment alignment) {
  alignLastParagraph(alignment);
  paragraphsBuilt_ = false;
}

void TRTFCreator::alignLastParagraph(qdl::RtfAlignment alignment) {
  const qsizetype last = paragraphCount_ - 1;
  // Replaces an entry for the same paragraph, so the list stays in strictly rising order, as
  // AlignmentCursor needs, and holds changes only. With (0, Center), setting paragraph 1 to Left
  // adds (1, Left); setting it back to Center removes that entry and adds none.
  if (!alignmentStarts_.empty() && alignmentStarts_.back().first == last)
    alignmentStarts_.pop_back();
  const qdl::RtfAlignment before =
      alignmentStarts_.empty() ? qdl::RtfAlignment::Left : alignmentStarts_.back().second;
  if (alignment != before) alignmentStarts_.emplace_back(last, alignment);
}

void TRTFCreator::appendText(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar character = text.at(i);
    if (character == u'\r' || character == u'\n') {
      // CR LF is one line end, a lone CR or LF is one as well: "a\r\nb\rc" gives three paragraphs.
      if (character == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
      appendParagraph();
    } else {
      appendCharacter(character, format_);
    }
  }
}

void TRTFCreator::appendCharacter(QChar character, const qdl::RtfFormat& format) {
  // A start is recorded only when the format differs from the last one, and each distinct format
  // is stored once. "ab" in bold and then "c" in plain gives the starts 0 and 2.
  if (formatStarts_.empty() || !(formats_[formatStarts_.back().Format] == format)) {
    auto index = formatIndexes_.constFind(format);
    if (index == formatIndexes_.constEnd()) {
      index = formatIndexes_.insert(format, static_cast<int>(formats_.size()));
      formats_.push_back(format);
    }
    // Must come before the character is added, so that the start is that character's own position.
    // Starts therefore never point at a paragraph end.
    formatStarts_.push_back({text_.size(), *index});
  }
  text_ += character;
  paragraphsBuilt_ = false;
}

void TRTFCreator::appendParagraph() {
  text_ += kParagraphEnd;
  ++paragraphCount_;
  paragraphsBuilt_ = false;
}

// Calls `run` for each stretch of one format within one paragraph, never with empty text, and
// `paragraphEnd` after each paragraph, the last included. For "ab\nc" with starts at 0 and 1 the
// calls are run "a", run "b", end 0, run "c" in the format of "b", end 1.
template <class Run, class ParagraphEnd>
void TRTFCreator::forEachRun(Run&& run, ParagraphEnd&& paragraphEnd) const {
  std::size_t paragraph = 0;
  std::size_t next = 0;  // the next format start
  // Stays -1 only until the first ordinary character, which always has a format start, so no run
  // is reported with it.
  int format = -1;
  qsizetype runStart = 0;
  const auto endRun = [&](qsizetype end) {
    if (end > runStart)
      run(paragraph, QStringView(text_).sliced(runStart, end - runStart),
          formats_[static_cast<std::size_t>(format)]);
    runStart = end;
  };
  // Runs one position past the text, to close the last paragraph, which has no end character.
  for (qsizetype i = 0; i <= text_.size(); ++i) {
    if (i == text_.size() || text_.at(i) == kParagraphEnd) {
      endRun(i);
      paragraphEnd(paragraph++);
      runStart = i + 1;
      continue;
    }
    if (next < formatStarts_.size() && formatStarts_[next].Position == i) {
      endRun(i);
      format = formatStarts_[next++].Format;
    }
  }
}

// Built on the first call after a change and kept. The next rebuild replaces the content behind
// the returned reference.
const std::vector<qdl::RtfParagraph>& TRTFCreator::Paragraphs() const {
  if (!paragraphsBuilt_) {
    paragraphs_.clear();
    paragraphs_.emplace_back();
    forEachRun(
        [this](std::size_t, QStringView text, const qdl::RtfFormat& format) {
          paragraphs_.back().Runs.push_back({text.toString(), format});
        },
        [this](std::size_t) { paragraphs_.emplace_back(); });
    // Every paragraph end opened a new paragraph, so there is one too many after the last.
    paragraphs_.pop_back();
    AlignmentCursor alignments(alignmentStarts_);
    for (std::size_t i = 0; i < paragraphs_.size(); ++i)
      paragraphs_[i].Alignment = alignments.at(static_cast<qsizetype>(i));
    paragraphsBuilt_ = true;
  }
  return paragraphs_;
}

QString TRTFCreator::GetRtfText() const {
  AlignmentCursor alignments(alignmentStarts_);
  // The format of the first character, or for an empty document the current one, so that a font
  // chosen before any text still gets into the RTF.
  RtfWriter writer(formats_,
                   formatStarts_.empty()
                       ? format_
                       : formats_[static_cast<std::size_t>(formatStarts_.front().Format)],
                   alignments.at(0));
  forEachRun([&writer](std::size_t, QStringView text,
                       const qdl::RtfFormat& format) { writer.run(text, format); },
             [&](std::size_t paragraph) {
               const auto next = static_cast<qsizetype>(paragraph) + 1;
               // The last paragraph has no successor, so no alignment is written after it.
               writer.paragraphEnd(next < paragraphCount_
                                       ? std::optional<qdl::RtfAlignment>(alignments.at(next))
                                       : std::nullopt);
             });
  return writer.finish();
}

QString TRTFCreator::GetPlainText() const {
  QString plain = text_;
  // Paragraph ends must be replaced first. The other way round, the line feed of a converted soft
  // break would be replaced again and give "\r\r\n".
  plain.replace(kParagraphEnd, kRtfLineEnd);
  plain.replace(QChar(kSoftLineBreak), kRtfLineEnd);
  return plain;
}

void TRTFCreator::SetRtfText(const QString& text) {
  // Clear resets the current format, but plain text is to be added in the one set before.
  const qdl::RtfFormat format = format_;
  Clear();
  format_ = format;
  if (text.isEmpty()) return;
  if (!text.startsWith(QStringLiteral("{\\rtf"))) {
    text_.reserve(text.size());
    appendText(text);
    return;
  }
  RtfReader reader(
      text, [this](QChar character, const qdl::RtfFormat& in) { appendCharacter(character, in); },
      [this](qdl::RtfAlignment alignment) {
        // The alignment belongs to the paragraph that ends, so it has to be set before the next
        // one begins.
        alignLastParagraph(alignment);
        appendParagraph();
      });
  reader.read();
  // Every paragraph ends in \par; nothing after the last one is not a paragraph of its own.
  if (text_.endsWith(kParagraphEnd)) {
    // The reverse of appendParagraph: text and count must change together.
    text_.chop(1);
    --paragraphCount_;
    while (!alignmentStarts_.empty() && alignmentStarts_.back().first >= paragraphCount_)
      alignmentStarts_.pop_back();
  } else {
    // Text after the last \par, or a document without any, has had no paragraph end to carry its
    // alignment.
    alignLastParagraph(reader.lastAlignment());
  }
  // Text added later goes on in the format the document ended with.
  format_ = reader.lastFormat();
}

QString TRTFCreator::CopyToRichEdit() const { return GetRtfText(); }

void TRTFCreator::CopyFromRichEdit(const QString& rtf) { SetRtfText(rtf); }
