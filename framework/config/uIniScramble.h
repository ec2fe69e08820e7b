#pragma once
// The scrambled form of INI values that must not stand in plain text: a text of upper-case
// hexadecimal digits beginning with "A" and ending with a random seed byte, made by a stream
// scrambler whose state starts at the length of the key name. Random seed and filler digits make
// two writes of one value differ.

#include <QtCore/QString>

#include <optional>

// The scrambled text of Value (without the leading "#").
QString ScrambleIniValue(const QString& value, int keyNameLength);
// The plain value, or nothing when the text is not a scrambled value.
std::optional<QString> UnscrambleIniValue(const QString& scrambled, int keyNameLength);
