#pragma once
// The reversible text scrambler that keeps access data of the settings and of the operator
// table out of plain sight, and the digit form in which scrambled values go into INI files.
//
// Characters are handled as the single bytes of Windows-1252, so values written by the
// Windows program read back unchanged.

#include <QtCore/QString>

// Scrambles text with the key; the same call on a scrambled text gives the plain text back.
// With flag (upper-case retry) set, a text that would scramble to a NUL character is
// upper-cased (ASCII letters) first, so its round trip gives the upper-case form.
QString ScrambleText(const QString& text, bool flag);
// Each character as three decimal digits ("065" for "A"). A character outside Windows-1252
// is written as "x" and five digits so that it survives the round trip.
QString TextToCharCodes(const QString& text);
// Each group of three digits back into one character; a trailing remainder of one or two
// characters is ignored. A group that is not a number raises qdl::ConvertError.
QString CharCodesToText(const QString& codes);

namespace qdl {

// The built-in key (30 lower-case letters) and the letter that joins it to itself for long texts.
QString defaultScrambleKey();
QChar defaultScrambleJoiner();
// Sets the key in force (the installation INI may name another); an empty key restores the
// built-in one.
void setScrambleKey(const QString& key, QChar joiner = defaultScrambleJoiner());
QString scrambleKey();
QChar scrambleJoiner();

}  // namespace qdl
