#pragma once
// What the typed input control does with text, apart from the control: which keys a kind of field
// takes, how short input is completed, how a text is checked and how numbers and dates are shown.
// Everything reads the formats in force (qdl::formatSettings) and "today" (qdl::currentDateTime) at
// each use.

#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

namespace CheckEdit {
Q_NAMESPACE

// The kind of value a field holds (stored in forms by name and by ordinal).
enum tCheckMode { cNone, cInteger, cReal, cDate, cTime, cHHMM, cHHMMDuration };
Q_ENUM_NS(tCheckMode)

// Reactions to a failed check.
enum tErrorAction { eClearField = 1, eDoNotExit = 2, eBeep = 4 };
Q_DECLARE_FLAGS(tErrorActions, tErrorAction)
Q_FLAG_NS(tErrorActions)

}  // namespace CheckEdit

Q_DECLARE_OPERATORS_FOR_FLAGS(CheckEdit::tErrorActions)

using CheckEdit::tCheckMode;
using CheckEdit::tErrorAction;
using CheckEdit::tErrorActions;

// Removes every thousands separator of the formats in force.
QString RemoveThousandSeparators(const QString& text);
int CountChar(QChar ch, const QString& text);

// Completes dates, times and hh:mm values; missing parts come from today. Raises qdl::ConvertError
// for an hh:mm value out of range and for a six-digit date whose year is not a number.
QString NormalizeInput(const QString& text, tCheckMode mode);

namespace qdl {

// The outcome of one typed character: taken, refused (the caller beeps), or consumed because it
// stepped a date, in which case the field shows SteppedText.
struct KeyFilterResult {
  bool Accepted = true;
  std::optional<QString> SteppedText;
};

}  // namespace qdl

qdl::KeyFilterResult FilterKey(QChar key, const QString& text, tCheckMode mode);

namespace qdl {

// The outcome of checking a field's text: whether it passes and the text the field then shows.
struct CheckOutcome {
  bool Valid = true;
  QString Text;
};
// Completes, converts and normalises the text; the separator flag reformats numbers with
// thousands separators.
CheckOutcome checkText(const QString& text, tCheckMode mode, bool emptyIsValid, bool separator);

// Conversions with the formats in force (thousands separators already removed for numbers).
std::optional<int> parseInteger(const QString& text);
std::optional<double> parseFloat(const QString& text);
// Day, month and year in the order of the short date format, each part with or without its
// leading zeros.
QDate parseDate(const QString& text);
// Hours, minutes and optional seconds of one day, joined by the time separator.
bool isTimeText(const QString& text);
// Hours (any non-negative number) and minutes 0 to 59, an optional leading "-".
bool isDurationText(const QString& text);

// "0," and "0" for whole numbers; "0,.######" and "0.######" for decimals.
QString formatInteger(qint64 value, bool thousands);
QString formatEditNumber(double value, bool thousands);
// A money amount: at least two decimals ("12,50", "50,00"); more only where the value has them,
// so that showing an amount never rounds what is saved back.
QString formatEditMoney(double value, bool thousands);
QString formatDate(const QDate& date);

// 31.12.9999: Firebird stores no later date, so no date field takes one.
QDate lastStorableDate();

// The text Ctrl+Insert puts into a field: today, now, or the current hour and minute; nothing
// for the other kinds.
std::optional<QString> currentValueText(tCheckMode mode);

}  // namespace qdl
