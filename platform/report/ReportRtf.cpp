/*
 * Turns a text in one of three forms into HTML that Qt can lay out. RTF goes to a small reader
 * that walks the characters with a stack of format states: a brace copies or drops a state, a
 * control word changes the top one, and text takes the format on top. Both passes run the same
 * code, and a flag decides whether anything is written. The style sheet is written between them,
 * so the second pass must meet the same formats as the first.
 */
#include "platform/report/ReportRtf.h"

#include "base/uCodePage.h"

#include <QtCore/QHash>
#include <QtGui/QTextDocument>

#include <vector>

namespace report {

namespace {

constexpr std::size_t kMaxGroupDepth = 256;

// The format in force in one group. An opening brace copies it and the closing brace drops the
// copy, so changes end with their group. Skip mutes the text of a group, and of the groups inside
// it, through the same copying. The start value of 24 half-points is 12 pt, the size RTF assumes
// when none is given.
struct RtfState {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int HalfPoints = 24;
  bool Skip = false;
  int UnicodeSkip = 1;
};

// Reads the RTF twice: the first time for the character formats, which become classes of the
// style sheet, the second time for the HTML. A paragraph then costs a few tags, however short
// it is.
class RtfReader {
 public:
  explicit RtfReader(const QString& rtf) : Source(rtf) {}

  QString Html() {
    Collecting = true;
    Read();
    Collecting = false;
    Html_ = QStringLiteral("<html><head><style>p{margin:0}");
    for (qsizetype i = 0; i < Styles.size(); ++i) {
      const RtfState& style = Styles[i];
      Html_ += QStringLiteral(".s%1{font-size:%2pt;font-weight:%3;font-style:%4;%5}")
                   .arg(i)
                   .arg(style.HalfPoints / 2.0)
                   .arg(style.Bold ? 700 : 400)
                   .arg(style.Italic ? QStringLiteral("italic") : QStringLiteral("normal"))
                   .arg(style.Underline ? QStringLiteral("text-decoration:underline") : QString());
    }
    Html_ += QStringLiteral("</style></head><body><p>");
    Read();
    Html_ += QStringLiteral("</p></body></html>");
    return Html_;
  }

 private:
  void Read() {
    std::vector<RtfState> stack{RtfState()};
    RunStyle = -1;
    for (qsizetype i = 0; i < Source.size(); ++i) {
      const QChar c = Source[i];
      if (c == u'{' && stack.size() >= kMaxGroupDepth) {
        i = SkipGroup(i);
      } else if (c == u'{') {
        stack.push_back(stack.back());
      } else if (c == u'}') {
        // The bottom state stays even with a surplus closing brace, because back() needs a state
        // to return.
        if (stack.size() > 1) stack.pop_back();
      } else if (c == u'\\') {
        // ControlWord returns the last character it used; the loop's ++i then moves on to the next
        // one.
        i = ControlWord(i, stack);
      } else if (c != u'\r' && c != u'\n' && !stack.back().Skip) {
        Append(c, stack.back());
      }
    }
  }

  // Drops a group nested deeper than any document needs, with all it holds; returns where it
  // ends.
  qsizetype SkipGroup(qsizetype i) const {
    // Starts on the opening brace with depth 1. A backslash takes the next character with it, so
    // \{ and \} inside the group don't count as braces. When the text ends first, the loop stops
    // there and Read ends too.
    for (int depth = 1; depth > 0 && i + 1 < Source.size();) {
      const QChar c = Source[++i];
      if (c == u'\\')
        ++i;
      else if (c == u'{')
        ++depth;
      else if (c == u'}')
        --depth;
    }
    return i;
  }

  // Handles what follows a backslash at i: a symbol, a hex byte, or a word with an optional
  // number. Changes go to the state of the innermost group.
  qsizetype ControlWord(qsizetype i, std::vector<RtfState>& stack) {
    RtfState& state = stack.back();
    const qsizetype start = i + 1;
    if (start >= Source.size()) return i;
    const QChar first = Source[start];
    if (!first.isLetter()) {
      if (first == u'\'' && start + 2 < Source.size()) {
        // Two hex digits give one byte of code page 1252: \'e4 is "ä".
        const char byte = static_cast<char>(Source.mid(start + 1, 2).toInt(nullptr, 16));
        if (!state.Skip) Append(qdl::windows1252ToUnicode(QByteArray(1, byte)), state);
        return start + 2;
      }
      // \* marks a destination that readers may ignore, so the rest of its group is muted.
      if (first == u'*')
        state.Skip = true;
      else if (first == u'~' && !state.Skip)
        Append(QString(QChar(0xA0)), state);
      else if (!state.Skip && (first == u'\\' || first == u'{' || first == u'}'))
        Append(QString(first), state);
      // Other symbols, such as the optional hyphen \-, are dropped without any text.
      return start;
    }
    qsizetype end = start;
    while (end < Source.size() && Source[end].isLetter()) ++end;
    const QString word = Source.mid(start, end - start);
    qsizetype numberEnd = end;
    if (numberEnd < Source.size() && Source[numberEnd] == u'-') ++numberEnd;
    while (numberEnd < Source.size() && Source[numberEnd].isDigit()) ++numberEnd;
    const bool hasNumber = numberEnd > end;
    // A word without a number counts as 1, so \b switches bold on and \b0 switches it off.
    const int number = hasNumber ? Source.mid(end, numberEnd - end).toInt() : 1;
    qsizetype last = numberEnd - 1;
    // One space after a control word only ends it and is no text; a second space would be printed.
    if (numberEnd < Source.size() && Source[numberEnd] == u' ') last = numberEnd;

    static const QStringList destinations{
        QStringLiteral("fonttbl"), QStringLiteral("colortbl"), QStringLiteral("stylesheet"),
        QStringLiteral("info"),    QStringLiteral("pict"),     QStringLiteral("header"),
        QStringLiteral("footer"),  QStringLiteral("generator")};
    // These groups hold tables, pictures or page furniture, not body text. Words that change the
    // state are handled before the check of Skip, words that write something after it.
    if (destinations.contains(word))
      state.Skip = true;
    else if (word == QLatin1String("b"))
      state.Bold = number != 0;
    else if (word == QLatin1String("i"))
      state.Italic = number != 0;
    else if (word == QLatin1String("ul"))
      state.Underline = number != 0;
    else if (word == QLatin1String("ulnone"))
      state.Underline = false;
    else if (word == QLatin1String("fs"))
      state.HalfPoints = number;
    else if (word == QLatin1String("plain"))
      state.Bold = state.Italic = state.Underline = false;
    else if (word == QLatin1String("uc"))
      state.UnicodeSkip = number;
    else if (state.Skip)
      return last;
    else if (word == QLatin1String("par"))
      Paragraph();
    else if (word == QLatin1String("line"))
      Raw(QStringLiteral("<br/>"));
    else if (word == QLatin1String("tab"))
      Append(QStringLiteral("\t"), state);
    else if (word == QLatin1String("u")) {
      Append(QString(QChar(static_cast<char16_t>(number < 0 ? number + 65536 : number))), state);
      qsizetype skip = state.UnicodeSkip;
      qsizetype j = last + 1;
      while (skip-- > 0 && j < Source.size()) {
        if (Source[j] == u'\\' && j + 1 < Source.size() && Source[j + 1] == u'\'')
          j += 4;
        else
          ++j;
      }
      return j - 1;
    }
    return last;
  }

  // In the first pass this only registers the format. In the second it opens a new span when the
  // format differs from that of the open run, so neighbouring characters of one format share a
  // span.
  void Append(QChar c, const RtfState& state) {
    const int style = StyleOf(state);
    if (Collecting) return;
    if (style != RunStyle) {
      if (RunStyle >= 0) Html_ += QStringLiteral("</span>");
      Html_ += QStringLiteral("<span class=s%1>").arg(style);
      RunStyle = style;
    }
    switch (c.unicode()) {
      case u'<':
        Html_ += QStringLiteral("&lt;");
        break;
      case u'>':
        Html_ += QStringLiteral("&gt;");
        break;
      case u'&':
        Html_ += QStringLiteral("&amp;");
        break;
      default:
        Html_ += c;
    }
  }
  void Append(const QString& text, const RtfState& state) {
    for (const QChar c : text) Append(c, state);
  }
  // For tags of the reader's own, written as they are; document text must go through Append, which
  // escapes it.
  void Raw(const QString& html) {
    if (!Collecting) Html_ += html;
  }
  // The end of a paragraph closes the run in it.
  void Paragraph() {
    // The next character then opens a span of its own in the new paragraph, even when its format
    // is unchanged.
    RunStyle = -1;
    if (!Collecting) Html_ += QStringLiteral("</p><p>");
  }
  // The class of a character format, numbered in the order of first use.
  int StyleOf(const RtfState& state) {
    // Packs the visible format into one number: the size from bit 3 up, then bold, italic and
    // underline. 24 half-points in bold give 24 * 8 + 4 = 196. Skip and UnicodeSkip stay out, as
    // they don't change the look.
    const qint64 look = qint64{state.HalfPoints} << 3 | int{state.Bold} << 2 |
                        int{state.Italic} << 1 | int{state.Underline};
    if (RunStyle >= 0 && RunLook == look) return RunStyle;
    auto found = StyleIndexes.constFind(look);
    if (found == StyleIndexes.constEnd()) {
      // The stored number is the position in Styles and so the N of the class .sN in the style
      // sheet; the two must grow together.
      found = StyleIndexes.insert(look, static_cast<int>(Styles.size()));
      Styles.push_back(state);
    }
    RunLook = look;
    return *found;
  }

  // A reference, not a copy: the string must outlive the reader.
  const QString& Source;
  bool Collecting = false;
  QList<RtfState> Styles;
  QHash<qint64, int> StyleIndexes;  // size and emphasis -> class
  int RunStyle = -1;                // class of the open run, -1: none
  qint64 RunLook = 0;
  QString Html_;
};

}  // namespace

QString rtfToHtml(const QString& rtf) { return RtfReader(rtf).Html(); }

// RTF is tested first by its opening, after leading white space. Plain text is escaped and keeps
// its runs of spaces.
QString richTextToHtml(const QString& source) {
  if (source.trimmed().startsWith(QLatin1String("{\\rtf"))) return rtfToHtml(source);
  if (Qt::mightBeRichText(source)) return source;
  return Qt::convertFromPlainText(source, Qt::WhiteSpacePre);
}

}  // namespace report
