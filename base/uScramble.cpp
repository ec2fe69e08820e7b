#include "base/uScramble.h"

#include "base/uConvertError.h"

#include <array>
#include <utility>

namespace {

// The 27 characters that Windows-1252 places on the bytes 0x80 to 0x9F.
constexpr std::array<std::pair<char16_t, char16_t>, 27> kWindows1252Upper = {{
    {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020},
    {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152},
    {0x8E, 0x017D}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022},
    {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A},
    {0x9C, 0x0153}, {0x9E, 0x017E}, {0x9F, 0x0178},
}};

// Swaps a Windows-1252 character with the code of its byte, and back. Every other code stays, so
// the mapping is its own inverse: a character below 0x100 afterwards is the byte the Windows
// program held, and any text, also one outside the page, scrambles and unscrambles losslessly.
char16_t swapWindows1252(char16_t code) {
  for (const auto& [byte, unicode] : kWindows1252Upper) {
    if (code == byte) return unicode;
    if (code == unicode) return byte;
  }
  return code;
}

struct KeyInForce {
  QString key = qdl::defaultScrambleKey();
  QChar joiner = qdl::defaultScrambleJoiner();
};

KeyInForce& keyInForce() {
  static KeyInForce key;
  return key;
}

QString keyFor(qsizetype length) {
  QString key = keyInForce().key;
  while (key.size() < length) key = key + keyInForce().joiner + key;
  return key;
}

// Returns false when a character scrambled to NUL.
bool scrambleInto(const QString& text, QString& result) {
  const QString key = keyFor(text.size());
  result.resize(text.size());
  bool noNul = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t mixed = swapWindows1252(text[i].unicode()) ^ key[i].unicode();
    if (mixed == 0) noNul = false;
    result[i] = QChar(swapWindows1252(mixed));
  }
  return noNul;
}

QString asciiUpper(QString text) {
  for (QChar& c : text)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return text;
}

}  // namespace

namespace qdl {

QString defaultScrambleKey() { return QStringLiteral("quendorlastwiebelmarkgrafhuvzy"); }

QChar defaultScrambleJoiner() { return u'k'; }

void setScrambleKey(const QString& key, QChar joiner) {
  if (key.isEmpty())
    keyInForce() = KeyInForce{};
  else
    keyInForce() = KeyInForce{key, joiner};
}

QString scrambleKey() { return keyInForce().key; }

QChar scrambleJoiner() { return keyInForce().joiner; }

}  // namespace qdl

QString ScrambleText(const QString& text, bool flag) {
  QString result;
  if (!scrambleInto(text, result) && flag) scrambleInto(asciiUpper(text), result);
  return result;
}

QString TextToCharCodes(const QString& text) {
  QString codes;
  codes.reserve(text.size() * 3);
  for (const QChar c : text) {
    const char16_t code = swapWindows1252(c.unicode());
    if (code < 0x100)
      codes += QStringLiteral("%1").arg(code, 3, 10, QChar(u'0'));
    else
      codes += QStringLiteral("x%1").arg(code, 5, 10, QChar(u'0'));
  }
  return codes;
}

QString CharCodesToText(const QString& codes) {
  QString text;
  qsizetype pos = 0;
  while (pos < codes.size()) {
    const bool wide = codes[pos] == u'x';
    const qsizetype width = wide ? 5 : 3;
    const qsizetype start = wide ? pos + 1 : pos;
    if (start + width > codes.size()) break;
    const int code = qdl::strToInt(codes.mid(start, width));
    if (code < 0 || code > (wide ? 0xFFFF : 0xFF))
      throw qdl::ConvertError(
          QStringLiteral("'%1' ist kein gültiger Zeichencode").arg(codes.mid(start, width)));
    text += QChar(swapWindows1252(static_cast<char16_t>(code)));
    pos = start + width;
  }
  return text;
}
