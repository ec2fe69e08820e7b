#pragma once
// Names compared without regard to case (simple case folding per code point, as
// QString::toCaseFolded does), with a hash that agrees with the comparison, so that lookup
// tables need not keep a folded copy of every name.

#include <QtCore/QChar>
#include <QtCore/QStringView>

#include <cstddef>
#include <cstdint>

namespace qdl {

// The folded code point at `at`, which moves past it; an unpaired surrogate stands for itself.
inline char32_t nextFoldedCodePoint(QStringView text, qsizetype& at) {
  char32_t c = text[at++].unicode();
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
  if (QChar::isHighSurrogate(c) && at < text.size() && text[at].isLowSurrogate())
    c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text[at++].unicode());
  return QChar::toCaseFolded(c);
}

inline std::size_t foldedHash(QStringView text, std::size_t seed = 0) {
  std::uint64_t hash = 0xcbf29ce484222325ULL ^ seed;
  for (qsizetype at = 0; at < text.size();) {
    hash ^= nextFoldedCodePoint(text, at);
    hash *= 0x100000001b3ULL;
  }
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

inline bool foldedEqual(QStringView a, QStringView b) {
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size())
    if (nextFoldedCodePoint(a, i) != nextFoldedCodePoint(b, j)) return false;
  return i == a.size() && j == b.size();
}

}  // namespace qdl
