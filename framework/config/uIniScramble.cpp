/*
 * Turns a text into hexadecimal digits and back by XORing each UTF-8 byte with the high byte of a
 * 16-bit state. Both directions start the state with the length of the key name, mix in the seed,
 * then feed in filler digits and plain bytes in the same order. Changing that order on one side
 * alone makes stored values unreadable. Writing puts the seed last, so reading fetches it from the
 * end before it decodes anything.
 */
#include "framework/config/uIniScramble.h"

#include "base/uCodePage.h"

#include <QtCore/QByteArray>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringDecoder>

#include <cstdint>

namespace {
// The state step's constants; reading and writing must use the same pair.
constexpr std::uint32_t kMultiplier = 0x5A4D;
constexpr std::uint32_t kAddend = 0x3C6B;

class ScrambleState {
 public:
  explicit ScrambleState(int keyNameLength) : state_(static_cast<std::uint16_t>(keyNameLength)) {}
  // The result is cut to 16 bits: length 4 and seed 0 give 4 * 0x5A4D + 0x3C6B = 0x1A59F, kept as
  // 0xA59F, so the first mask is 0xA5.
  void Mix(std::uint32_t number) {
    state_ = static_cast<std::uint16_t>((state_ + number) * kMultiplier + kAddend);
  }
  std::uint8_t HighByte() const { return static_cast<std::uint8_t>(state_ >> 8); }

 private:
  std::uint16_t state_;
};

// Before the characters at positions 2, 3, 5, 9, 17, ... (1-based) one filler digit stands.
bool FillerBefore(qsizetype position) {
  for (qsizetype gap = 2; gap <= position; gap = gap * 2 - 1)
    if (gap == position) return true;
  return false;
}

int HexDigitValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  return -1;
}

QString Hex2(std::uint32_t byte) {
  return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QChar(u'0')).toUpper();
}
}  // namespace

// With key length 4 and seed 0 the value "A" (0x41) becomes 0x41 ^ 0xA5 = E4, and the whole text
// is AE400.
QString ScrambleIniValue(const QString& value, int keyNameLength) {
  auto* random = QRandomGenerator::global();
  const std::uint32_t seed = random->bounded(255u);
  ScrambleState state(keyNameLength);
  state.Mix(seed);
  const QByteArray bytes = value.toUtf8();
  QString out = QStringLiteral("A");
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (FillerBefore(i + 1)) {
      const std::uint32_t filler = random->bounded(15u);
      out += QString::number(filler, 16).toUpper();
      state.Mix(filler);
    }
    const auto code = static_cast<std::uint8_t>(bytes[i]);
    out += Hex2(code ^ state.HighByte());
    // The plain byte is mixed in, not the masked one, so each later mask depends on the text
    // before it.
    state.Mix(code);
  }
  return out + Hex2(seed);
}

std::optional<QString> UnscrambleIniValue(const QString& scrambled, int keyNameLength) {
  // Prefix and seed alone, three characters, are the shortest accepted text and give an empty
  // value.
  if (scrambled.size() < 3 || scrambled[0] != u'A') return std::nullopt;
  const int seedHigh = HexDigitValue(scrambled[scrambled.size() - 2]);
  const int seedLow = HexDigitValue(scrambled[scrambled.size() - 1]);
  if (seedHigh < 0 || seedLow < 0) return std::nullopt;
  ScrambleState state(keyNameLength);
  state.Mix(static_cast<std::uint32_t>(seedHigh * 16 + seedLow));

  const QString body = scrambled.mid(1, scrambled.size() - 3);
  QByteArray bytes;
  qsizetype at = 0;
  for (qsizetype position = 1; at < body.size(); ++position) {
    if (FillerBefore(position)) {
      const int filler = HexDigitValue(body[at++]);
      if (filler < 0) return std::nullopt;
      state.Mix(static_cast<std::uint32_t>(filler));
    }
    if (at + 2 > body.size()) return std::nullopt;
    const int high = HexDigitValue(body[at]);
    const int low = HexDigitValue(body[at + 1]);
    at += 2;
    // A pair with a non-hexadecimal character counts as 65 and decoding goes on, while a bad
    // filler digit or half a pair rejects the whole text.
    const int pair = (high < 0 || low < 0) ? 65 : high * 16 + low;
    const auto code = static_cast<std::uint8_t>(pair ^ state.HighByte());
    bytes += static_cast<char>(code);
    state.Mix(code);
  }
  // Values are scrambled as UTF-8; bytes that are not read as Windows-1252. A value that begins
  // with U+FEFF keeps it: these bytes are no file with a byte-order mark.
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8.decode(bytes);
  return utf8.hasError() ? qdl::windows1252ToUnicode(bytes) : text;
}
