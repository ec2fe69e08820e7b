#include "base/uTextEncoders.h"

#include "base/uCodePage.h"

#include <QtCore/QFileDevice>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>

#include <array>
#include <stdexcept>
#include <utility>

namespace {

QString element(const QString& name, const QString& encodedValue) {
  return u'<' + name + u'>' + encodedValue + QStringLiteral("</") + name + u'>';
}

bool isBlankOrControl(QChar character) { return character.unicode() <= 32; }

// A text the integer conversion accepts: an optional sign and decimal digits, in 32-bit range.
bool isInteger(const QString& text) {
  const qsizetype start = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
  if (text.size() <= start) return false;
  for (qsizetype i = start; i < text.size(); ++i) {
    if (text.at(i) < u'0' || text.at(i) > u'9') return false;
  }
  bool ok = false;
  text.toInt(&ok);
  return ok;
}

}  // namespace

// --- XML ---

namespace qdl {

bool isXmlCharacter(char32_t code) {
  return code == u'\t' || code == u'\n' || code == u'\r' || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

QString xmlSafeText(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar character = text.at(i);
    if (character.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      result += character;
      result += text.at(++i);
    } else if (isXmlCharacter(character.unicode())) {
      result += character;
    }
  }
  return result;
}

}  // namespace qdl

QString EncodeXmlText(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar character = text.at(i);
    const char16_t unit = character.unicode();
    if (character.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      result += character;
      result += text.at(++i);
      continue;
    }
    if (!qdl::isXmlCharacter(unit)) continue;  // a lone surrogate half too
    switch (unit) {
      case u'&':
        result += QStringLiteral("&amp;");
        break;
      case u'\'':
        result += QStringLiteral("&apos;");
        break;
      case u'<':
        result += QStringLiteral("&lt;");
        break;
      case u'>':
        result += QStringLiteral("&gt;");
        break;
      case u'"':
        result += QStringLiteral("&quot;");
        break;
      case 0x20AC:  // euro sign
        result += QStringLiteral("&#8364;");
        break;
      case 0x00A3:  // pound sign
        result += QStringLiteral("&#163;");
        break;
      default:
        // Letters from "À" to "ÿ" as references; "×" and "÷" stay.
        if (unit >= 0xC0 && unit <= 0xFF && unit != 0xD7 && unit != 0xF7)
          result += QStringLiteral("&#%1;").arg(int(unit));
        else
          result += character;
    }
  }
  return result;
}

QString BuildXmlElement(const QString& name, const QString& value) {
  return element(name, EncodeXmlText(value));
}

QString BuildXmlElementInt(const QString& name, int value) {
  return element(name, QString::number(value));
}

QString BuildXmlElementFloat(const QString& name, double value) {
  // "0.######": six decimals at most, trailing zeros and a bare point dropped.
  QString text = QString::number(value, 'f', 6);
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  if (text == u"-0") text = QStringLiteral("0");
  return element(name, text);
}

QString BuildXmlElementBool(const QString& name, bool value) {
  return element(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QString BuildXmlElementDate(const QString& name, const QDateTime& value) {
  static const QDate dayZero(1899, 12, 30);
  if (!value.isValid() || value.date() < dayZero ||
      (value.date() == dayZero && value.time() == QTime(0, 0)))
    return element(name, {});
  const QTime time = value.time();
  const bool dateOnly = time.hour() == 0 && time.minute() == 0 && time.second() == 0;
  return element(name, value.toString(dateOnly ? QStringLiteral("yyyy-MM-dd")
                                               : QStringLiteral("yyyy-MM-ddThh:mm:ss")));
}

// --- ";"-separated values ---

QString QuoteCsvValue(const QString& value) {
  const bool hasSeparator = value.contains(u';');
  const bool hasLineBreak = value.contains(u'\r') || value.contains(u'\n');
  const bool hasQuote = value.contains(u'"');
  const bool isIdWord = value.compare(u"ID", Qt::CaseInsensitive) == 0;

  // One pass: NULs go, quotes double, each CR LF becomes a lone LF. A lone CR stays, so that
  // the reader can give it back; when a CR LF follows it, that one is written whole, since the
  // reader would take the lone CR and a bare LF after it for one line break.
  QString text;
  text.reserve(value.size() + 2);
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value.at(i);
    if (c == QChar(0)) continue;
    if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == u'\n' && !(text.endsWith(u'\r')))
      continue;
    if (c == u'"') text += c;
    text += c;
  }

  const bool leadingZeroNumber = isInteger(text) && text.size() > 1 && text.startsWith(u'0');
  const bool padded = !leadingZeroNumber && !text.isEmpty() && isBlankOrControl(text.back());
  if (hasSeparator || hasLineBreak || hasQuote || isIdWord || text.isEmpty() || leadingZeroNumber ||
      padded)
    return u'"' + text + u'"';
  return text;
}

namespace {

bool IsPlainNumber(QStringView text) {
  static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(?:[.,]\\d+)*$"));
  return number.match(text).hasMatch();
}

// Whether a spreadsheet would take the text for a formula, or fromSpreadsheetText would take an
// apostrophe in front of it for one the writer added.
bool NeedsSpreadsheetMark(QStringView text) {
  if (text.isEmpty()) return false;
  const QChar first = text.front();
  // The file drops NULs: what follows them begins the cell.
  if (first == u'\'' || first == QChar(0)) return NeedsSpreadsheetMark(text.sliced(1));
  const bool formula = first == u'=' || first == u'+' || first == u'-' || first == u'@' ||
                       first == u'\t' || first == u'\r';
  return formula && !IsPlainNumber(text);
}

}  // namespace

namespace qdl {

QString spreadsheetText(const QString& text) {
  return NeedsSpreadsheetMark(text) ? u'\'' + text : text;
}

QString fromSpreadsheetText(const QString& cell) {
  return cell.startsWith(u'\'') && NeedsSpreadsheetMark(QStringView(cell).sliced(1)) ? cell.mid(1)
                                                                                     : cell;
}

}  // namespace qdl

QString UnquoteCsvValue(const QString& value) {
  if (value == u"\"") return {};
  if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"')) return value;
  // One pass: doubled quotes become one, every line break CR LF (a CR LF stays one, a lone LF
  // gets its CR); a lone CR stays as it was written.
  const QStringView inner = QStringView(value).mid(1, value.size() - 2);
  QString text;
  text.reserve(inner.size());
  for (qsizetype i = 0; i < inner.size(); ++i) {
    const QChar c = inner.at(i);
    if (c == u'"' && i + 1 < inner.size() && inner.at(i + 1) == u'"') {
      text += c;
      ++i;
    } else if (c == u'\r' && i + 1 < inner.size() && inner.at(i + 1) == u'\n') {
      continue;  // written with its LF
    } else if (c == u'\n') {
      text += QStringLiteral("\r\n");
    } else {
      text += c;
    }
  }
  return text;
}

QString SplitCsvField(QString& line, QChar separator) {
  QString field;
  bool inQuotes = false;
  qsizetype taken = 0;
  while (taken < line.size()) {
    const QChar character = line.at(taken++);
    if (character == u'"') inQuotes = !inQuotes;
    if (inQuotes) {
      field += character;
      continue;
    }
    if (character == separator) break;
    if (character == u'\r' || character == u'\n' || character == QChar(0)) continue;
    field += character;
  }
  line.remove(0, taken);
  return field;
}

// --- Stream reading ---

namespace qdl {

CsvStream::CsvStream(QIODevice& device) {
  if (!device.isReadable())
    throw std::runtime_error("The file is not open for reading: " +
                             device.errorString().toStdString());
  const QByteArray bytes = device.readAll();
  const auto* file = qobject_cast<const QFileDevice*>(&device);
  if (file && file->error() != QFileDevice::NoError)
    throw std::runtime_error("The file cannot be read: " + file->errorString().toStdString());
  text_ = decodeFileText(bytes);
}

CsvStream::CsvStream(const QByteArray& bytes) : text_(decodeFileText(bytes)) {}

bool CsvStream::ReadChar(QChar& character) {
  if (AtEnd()) return false;
  character = text_.at(position_++);
  return true;
}

bool CsvStream::PeekChar(QChar& character) const {
  if (AtEnd()) return false;
  character = text_.at(position_);
  return true;
}

}  // namespace qdl

QString ReadCsvField(qdl::CsvStream& stream, bool& endOfLine, bool& endOfFile, QChar separator) {
  QString field;
  bool inQuotes = false;
  endOfLine = false;
  endOfFile = false;
  QChar character;
  for (;;) {
    if (!stream.ReadChar(character)) {
      endOfLine = true;
      endOfFile = true;
      return field;
    }
    if (character == u'"') inQuotes = !inQuotes;
    if (inQuotes) {
      field += character;
      continue;
    }
    // A field after the separator always follows, even an empty one at the end of the file.
    if (character == separator) return field;
    if (character == u'\r' || character == u'\n') {
      // CR LF, a lone LF (files from Linux) and a lone CR all end the line.
      QChar next;
      if (character == u'\r' && stream.PeekChar(next) && next == u'\n') stream.ReadChar(next);
      endOfLine = true;
      endOfFile = stream.AtEnd();
      return field;
    }
    if (character != QChar(0)) field += character;
  }
}

QString ReadCsvLine(qdl::CsvStream& stream, bool& endOfFile) {
  // Joined as it is read: a list of many short fields would cost many times the line.
  QString line;
  bool endOfLine = false;
  for (bool first = true; first || (!endOfLine && !endOfFile); first = false) {
    if (!first) line += u';';
    line += ReadCsvField(stream, endOfLine, endOfFile, u';');
  }
  return line;
}

// --- HTML ---
//
// Both encoders go through the text once: replacing one kind of character after the other
// moves the rest of the text for each hit, which grows with the square of a long text.

namespace qdl {

const char* htmlReplacement(QStringView text, qsizetype& i, HtmlTarget target) {
  const char16_t c = text[i].unicode();
  if (c == u'\r' || c == u'\n') {
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    return "<BR>";
  }
  if (c == u'&') return "&amp;";
  if (c == u'<') return "&lt;";
  if (c == u'>') return "&gt;";
  if (target == HtmlTarget::Page) return c == u'"' ? "&quot;" : nullptr;
  if (c < 0x80) return nullptr;
  static constexpr std::pair<char16_t, const char*> kLetters[] = {
      {u'ä', "&auml;"}, {u'Ä', "&Auml;"}, {u'ö', "&ouml;"}, {u'Ö', "&Ouml;"},
      {u'ü', "&uuml;"}, {u'Ü', "&Uuml;"}, {u'ß', "&szlig;"}};
  for (const auto& [letter, entity] : kLetters)
    if (c == letter) return entity;
  return nullptr;
}

}  // namespace qdl

QString EncodeHtmlCell(const QString& value) {
  QString html;
  html.reserve(value.size() + value.size() / 8);
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (const char* replacement = qdl::htmlReplacement(value, i, qdl::HtmlTarget::Cell))
      html += QLatin1String(replacement);
    else
      html += value.at(i);
  }
  return html;
}

QString EncodeHtml(const QString& text) {
  QString html;
  html.reserve(text.size() + text.size() / 8);
  // Browsers fold runs of blanks; every pair keeps one as a non-breaking space, and the odd
  // blank of a longer run joins the last pair ("&nbsp;&nbsp; "). A TAB counts eight blanks.
  qsizetype blanks = 0;
  const auto writeBlanks = [&] {
    if (blanks == 1) {
      html += u' ';
    } else if (blanks > 1) {
      const qsizetype pairs = blanks / 2;
      const bool odd = blanks % 2 != 0;
      for (qsizetype pair = odd ? 1 : 0; pair < pairs; ++pair) html += QStringLiteral("&nbsp; ");
      if (odd) html += QStringLiteral("&nbsp;&nbsp; ");
    }
    blanks = 0;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u' ') {
      ++blanks;
      continue;
    }
    if (c == u'\t') {
      blanks += 8;
      continue;
    }
    writeBlanks();
    if (const char* replacement = qdl::htmlReplacement(text, i, qdl::HtmlTarget::Page))
      html += QLatin1String(replacement);
    else
      html += c;
  }
  writeBlanks();
  return html;
}

// --- DOS text ---

QString ConvertDosText(const QString& text) {
  // Code page 850 byte of each letter and its Windows-1252 byte, in this order: "ß" must come
  // before "á", whose Windows-1252 byte 0xE1 is the code page 850 byte of "ß".
  static constexpr std::array<std::pair<unsigned char, unsigned char>, 17> letterBytes = {{
      {0xE1, 0xDF},  // ß
      {0x84, 0xE4},  // ä
      {0x94, 0xF6},  // ö
      {0x81, 0xFC},  // ü
      {0x8E, 0xC4},  // Ä
      {0x99, 0xD6},  // Ö
      {0x9A, 0xDC},  // Ü
      {0x82, 0xE9},  // é
      {0x85, 0xE0},  // à
      {0x8A, 0xE8},  // è
      {0x8D, 0xEC},  // ì
      {0x95, 0xF2},  // ò
      {0x97, 0xF9},  // ù
      {0xA0, 0xE1},  // á
      {0xA1, 0xED},  // í
      {0xA2, 0xF3},  // ó
      {0xA3, 0xFA},  // ú
  }};
  // The same pairs as the characters those bytes stand for in Windows-1252.
  static const auto letters = [] {
    std::array<std::pair<QChar, QChar>, letterBytes.size()> characters;
    for (std::size_t i = 0; i < letterBytes.size(); ++i) {
      const auto [dosByte, windowsByte] = letterBytes[i];
      characters[i] = {
          qdl::windows1252ToUnicode(QByteArray(1, static_cast<char>(dosByte))).at(0),
          qdl::windows1252ToUnicode(QByteArray(1, static_cast<char>(windowsByte))).at(0)};
    }
    return characters;
  }();
  QString result = text;
  for (const auto& [from, to] : letters) result.replace(from, to);
  return result;
}
