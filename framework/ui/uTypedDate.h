#pragma once
// The program's date completion as the fallback reader of the grid's date editors: after their
// own rules (date words, "+" and "-" offsets) found nothing, "5" still means the fifth of this
// month, as in every date field of the program.

#include <QtCore/QDate>
#include <QtCore/QString>

// True with `date` set when the text completes to a date after 30.12.1899; otherwise false and
// `date` untouched.
bool ConvertTypedDate(const QString& text, QDate& date);
