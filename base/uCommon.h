#pragma once
// Common routines that many units call: the text scrambler, rounding, texts, times and dates.

#include "base/uConvertError.h"
#include "base/uRoundValue.h"
#include "base/uScramble.h"

#include <QtCore/QDate>
#include <QtCore/QString>

// Value with at least Digits digits, zeros in front ("-007" for -7 and 3).
QString FormatZeroPadded(int value, int digits);
// The first Length characters of Text, trimmed, followed by Fill up to Length characters.
QString PadRight(const QString& text, int length, const QString& fill);
// The first Length characters of Text, preceded by Fill up to Length characters.
QString PadLeft(const QString& text, int length, const QString& fill);
// Text in upper case by the rules of the formats in force.
QString UpperCaseText(const QString& text);
// A when Flag, else B (booleans as 1/0 column values).
inline int IfThenInt(bool flag, int a, int b) { return flag ? a : b; }

// Signed whole minutes of an "h:mm" or "h.mm" text ("-1:30" gives -90); 0 when the text has
// no separator after its first character. Non-numeric parts raise qdl::ConvertError.
int TimeTextToMinutes(const QString& text);
// "hh:mm" with the time separator in force; FoldDays takes whole days off above 24:00.
QString MinutesToTimeText(int minutes, bool foldDays);
// Decimal hours of an "h:mm" text, rounded to 5 decimals; 0 for an empty text.
double TimeTextToHours(const QString& text);
// ISO 8601 week number, 1 to 53.
int GetWeekNumber(const QDate& date);
// Monday 1 to Sunday 7.
int GetWeekdayNumber(const QDate& date);

// Name of the logged-on user (at most 255 characters).
QString GetWindowsUserName();
// Name with the characters that no file name may hold replaced by "_"; AllowPath keeps "\".
QString MakeValidFileName(const QString& name, bool allowPath);

namespace qdl {

// Path with the extension of its file-name part replaced by `extension` (with its dot), or
// `extension` appended when it has none.
QString changeFileExt(const QString& path, const QString& extension);

}  // namespace qdl
