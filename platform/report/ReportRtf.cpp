#include "platform/report/ReportRtf.h"

#include <QtGui/QTextDocument>
#include <vector>

#include "base/uCodePage.h"

namespace report {

namespace {

struct RtfState {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int HalfPoints = 24;
  bool Skip = false;
  int UnicodeSkip = 1;
};

class RtfReader {
 public:
  explicit RtfReader(const QString& rtf) : Source(rtf) {}

  QString Html() {
    std::vector<RtfState> stack{RtfState()};
    Html_ = QStringLiteral("<p style=\"margin:0\">");
    for (qsizetype i = 0; i < Source.size(); ++i) {
      const QChar c = Source[i];
      if (c == u'{') {
        stack.push_back(stack.back());
      } else if (c == u'}') {
        if (stack.size() > 1) stack.pop_back();
      } else if (c == u'\\') {
        i = ControlWord(i, stack);
      } else if (c != u'\r' && c != u'\n' && !stack.back().Skip) {
        Append(QString(c), stack.back());
      }
    }
    CloseRun();
    Html_ += QStringLiteral("</p>");
    return Html_;
  }

 private:
  qsizetype ControlWord(qsizetype i, std::vector<RtfState>& stack) {
    RtfState& state = stack.back();
    const qsizetype start = i + 1;
    if (start >= Source.size()) return i;
    const QChar first = Source[start];
    if (!first.isLetter()) {
      if (first == u'\'' && start + 2 < Source.size()) {
        const char byte = static_cast<char>(Source.mid(start + 1, 2).toInt(nullptr, 16));
        if (!state.Skip) Append(Windows1252ToUnicode(QByteArray(1, byte)), state);
        return start + 2;
      }
      if (first == u'*')
        state.Skip = true;
      else if (first == u'~' && !state.Skip)
        Append(QString(QChar(0xA0)), state);
      else if (!state.Skip && (first == u'\\' || first == u'{' || first == u'}'))
        Append(QString(first), state);
      return start;
    }
    qsizetype end = start;
    while (end < Source.size() && Source[end].isLetter()) ++end;
    const QString word = Source.mid(start, end - start);
    qsizetype numberEnd = end;
    if (numberEnd < Source.size() && Source[numberEnd] == u'-') ++numberEnd;
    while (numberEnd < Source.size() && Source[numberEnd].isDigit()) ++numberEnd;
    const bool hasNumber = numberEnd > end;
    const int number = hasNumber ? Source.mid(end, numberEnd - end).toInt() : 1;
    qsizetype last = numberEnd - 1;
    if (numberEnd < Source.size() && Source[numberEnd] == u' ') last = numberEnd;

    static const QStringList destinations{
        QStringLiteral("fonttbl"), QStringLiteral("colortbl"), QStringLiteral("stylesheet"),
        QStringLiteral("info"),    QStringLiteral("pict"),     QStringLiteral("header"),
        QStringLiteral("footer"),  QStringLiteral("generator")};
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

  void Append(const QString& text, const RtfState& state) {
    const QString style =
        QStringLiteral("font-size:%1pt;font-weight:%2;font-style:%3;%4")
            .arg(state.HalfPoints / 2.0)
            .arg(state.Bold ? 700 : 400)
            .arg(state.Italic ? QStringLiteral("italic") : QStringLiteral("normal"))
            .arg(state.Underline ? QStringLiteral("text-decoration:underline") : QString());
    if (style != RunStyle) {
      CloseRun();
      Html_ += QStringLiteral("<span style=\"%1\">").arg(style);
      RunStyle = style;
    }
    Html_ += text.toHtmlEscaped();
  }
  void Raw(const QString& html) { Html_ += html; }
  void Paragraph() {
    CloseRun();
    Html_ += QStringLiteral("</p><p style=\"margin:0\">");
  }
  void CloseRun() {
    if (!RunStyle.isEmpty()) Html_ += QStringLiteral("</span>");
    RunStyle.clear();
  }

  const QString& Source;
  QString Html_;
  QString RunStyle;
};

}  // namespace

QString RtfToHtml(const QString& rtf) { return RtfReader(rtf).Html(); }

QString RichTextToHtml(const QString& source) {
  if (source.trimmed().startsWith(QLatin1String("{\\rtf"))) return RtfToHtml(source);
  if (Qt::mightBeRichText(source)) return source;
  return Qt::convertFromPlainText(source, Qt::WhiteSpacePre);
}

}  // namespace report
