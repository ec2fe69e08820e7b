#include "base/uCodePage.h"

#include <QtCore/QStringDecoder>

#include <algorithm>
#include <iconv.h>
#include <stdexcept>

namespace qdl {

namespace {

constexpr const char* kCp850 = "CP850";
constexpr const char* kWindows1252 = "WINDOWS-1252";

// One iconv conversion descriptor for the length of one call.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
  }
  ~IconvHandle() { iconv_close(handle_); }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  // Converts as much as it can; returns false at a sequence it cannot convert (errno tells
  // why), with `in` and `out` advanced to that point.
  bool convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
    char* input = const_cast<char*>(in);  // iconv's signature; it does not write the input
    const size_t result = iconv(handle_, &input, &inLeft, &out, &outLeft);
    in = input;
    return result != static_cast<size_t>(-1);
  }

 private:
  iconv_t handle_;
};

bool isUndefinedIn1252(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// Single-byte code page to UTF-8. A byte the page does not define becomes the character of the
// same number.
QString decodeSingleByte(const QByteArray& bytes, const char* codePage) {
  if (bytes.isEmpty()) return {};
  IconvHandle converter("UTF-8", codePage);
  QByteArray utf8(bytes.size() * 3 + 4, Qt::Uninitialized);  // at most three bytes per byte
  const char* in = bytes.constData();
  size_t inLeft = static_cast<size_t>(bytes.size());
  char* out = utf8.data();
  size_t outLeft = static_cast<size_t>(utf8.size());
  while (inLeft > 0 && !converter.convert(in, inLeft, out, outLeft)) {
    const auto byte = static_cast<unsigned char>(*in);
    *out++ = static_cast<char>(0xC0 | (byte >> 6));
    *out++ = static_cast<char>(0x80 | (byte & 0x3F));
    outLeft -= 2;
    ++in;
    --inLeft;
  }
  utf8.truncate(out - utf8.constData());
  return QString::fromUtf8(utf8);
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

char32_t decodeUtf8Sequence(const char* at, size_t length) {
  const auto lead = static_cast<unsigned char>(at[0]);
  if (length == 1) return lead;
  char32_t value = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i)
    value = (value << 6) | (static_cast<unsigned char>(at[i]) & 0x3F);
  return value;
}

QByteArray encodeSingleByte(const QString& text, const char* codePage, bool keepUndefined1252) {
  if (text.isEmpty()) return {};
  const QByteArray utf8 = text.toUtf8();
  IconvHandle converter(codePage, "UTF-8");
  QByteArray result(utf8.size() + 4, Qt::Uninitialized);  // never more bytes than UTF-8 has
  const char* in = utf8.constData();
  size_t inLeft = static_cast<size_t>(utf8.size());
  char* out = result.data();
  size_t outLeft = static_cast<size_t>(result.size());
  while (inLeft > 0 && !converter.convert(in, inLeft, out, outLeft)) {
    const size_t length = std::min(utf8SequenceLength(static_cast<unsigned char>(*in)), inLeft);
    const char32_t character = decodeUtf8Sequence(in, length);
    const bool undefinedByte = keepUndefined1252 && character < 0x100 &&
                               isUndefinedIn1252(static_cast<unsigned char>(character));
    *out++ = undefinedByte ? static_cast<char>(character) : '?';
    --outLeft;
    in += length;
    inLeft -= length;
  }
  result.truncate(out - result.constData());
  return result;
}

}  // namespace

QString cp850ToUnicode(const QByteArray& bytes) { return decodeSingleByte(bytes, kCp850); }

QByteArray unicodeToCp850(const QString& text) { return encodeSingleByte(text, kCp850, false); }

QString windows1252ToUnicode(const QByteArray& bytes) {
  return decodeSingleByte(bytes, kWindows1252);
}

QByteArray unicodeToWindows1252(const QString& text) {
  return encodeSingleByte(text, kWindows1252, true);
}

QString decodeFileText(const QByteArray& bytes) {
  // One mark goes, whichever code page the rest turns out to be in; a U+FEFF after it is text
  // (the decoder would take it for a second mark).
  const QByteArrayView bom("\xEF\xBB\xBF");
  const QByteArrayView body =
      bytes.startsWith(bom) ? QByteArrayView(bytes).sliced(bom.size()) : QByteArrayView(bytes);
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8.decode(body);
  if (!utf8.hasError()) return text;
  text = QString();
  return windows1252ToUnicode(body.size() == bytes.size() ? bytes : body.toByteArray());
}

}  // namespace qdl
