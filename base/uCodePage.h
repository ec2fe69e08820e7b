#pragma once
// Conversions between the program's Unicode texts and the single-byte code pages of files that
// come from DOS (code page 850) and Windows (Windows-1252) programs, through iconv.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qdl {

// Code page 850 (DOS): letters, box-drawing characters and the rest of the page.
QString cp850ToUnicode(const QByteArray& bytes);
// Characters the page lacks become "?".
QByteArray unicodeToCp850(const QString& text);

// Windows-1252. The five bytes the page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as
// the control characters of the same number and are written back as those bytes, so that any
// byte sequence survives a round trip.
QString windows1252ToUnicode(const QByteArray& bytes);
// Characters the page lacks become "?".
QByteArray unicodeToWindows1252(const QString& text);

// The text of a file that may come from a Windows installation: UTF-8 when the bytes are valid
// UTF-8, otherwise Windows-1252. One leading byte-order mark is dropped either way; a U+FEFF
// after it belongs to the text.
QString decodeFileText(const QByteArray& bytes);

}  // namespace qdl
