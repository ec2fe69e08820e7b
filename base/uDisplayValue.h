#pragma once
// The display text of a field value, for the grid's cells and the report's texts alike: numbers by
// a float format (formatFloat), dates and times by a date format or the short formats in force,
// anything else as its text. Where the two show a value differently, the options say how.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qdl {

// What a value is to the outputs that keep figures apart from texts (the CSV and grid exports,
// the grid print): a number, a date or time (either stands as shown: never marked as a text for a
// spreadsheet, never wrapped), or a text. A null value is a text: it shows as nothing.
enum class ValueKind { Text, Number, Date };
ValueKind valueKind(const QVariant& value);

struct DisplayOptions {
  // A number that is zero shows as nothing (a report field's BlankWhenZero).
  bool blankWhenZero = false;
  // The display format applies to dates and times as well ("dd.mm.yyyy hh:nn"); without this
  // they always show in the short formats in force, whatever the format.
  bool formatDates = true;
  // A date-time shown in the short formats shows its date alone when its time is midnight.
  bool dateOnlyAtMidnight = false;
  // A floating-point number without display format shows in the locale's general form, grouped
  // ("1.234,5", "1E+20"), instead of the shortest text formatFloat gives ("1234,5", "1e+20").
  bool localeFloats = false;
};

// Null and invalid values, NaN and infinity show as nothing; whole numbers without a format as
// their digits.
QString formatDisplayValue(const QVariant& value, const QString& displayFormat,
                           const DisplayOptions& options = {});

// `date` in the Qt date format `format`; an invalid date as nothing. Day, month and four-digit
// year in either order with one separator ("dd.MM.yyyy", "yyyy-MM-dd") are written without Qt's
// format parser, which cost a window's lists of some hundred dates a tenth of their opening.
QString formatDate(const QDate& date, const QString& format);

// A date format of the layouts ("dd.mm.yyyy", "hh:nn", "/" for the date separator) as a Qt
// date-time format.
QString qtDateTimeFormat(const QString& format);

}  // namespace qdl
