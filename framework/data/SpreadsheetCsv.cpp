/*
 * Turns a value into cell text in two stages: spreadsheetCsvText formats it by type with the
 * program's format settings, then spreadsheetCsvCell guards texts against being run as formulas.
 */
#include "framework/data/SpreadsheetCsv.h"

#include "base/uDisplayValue.h"
#include "base/uFormatSettings.h"
#include "base/uTextEncoders.h"
#include "framework/data/uCustomDataAccess.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>

namespace qdl {

QString spreadsheetCsvText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  const FormatSettings& settings = formatSettings();
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return dataValueToText(value).replace(u'.', settings.DecimalSeparator);
    case QMetaType::QDate:
      return value.toDate().toString(settings.ShortDateFormat);
    case QMetaType::QDateTime: {
      const QDateTime stamp = value.toDateTime();
      // A timestamp of 08:30 keeps its time after the date; one at exactly 00:00:00 loses it, even
      // if midnight was meant.
      const QString date = stamp.date().toString(settings.ShortDateFormat);
      // A date kept as a timestamp (a day at midnight) reads as the date.
      return stamp.time().msecsSinceStartOfDay() == 0
                 ? date
                 : date + u' ' + stamp.time().toString(QStringLiteral("hh:mm:ss"));
    }
    default:
      return dataValueToText(value);
  }
}

QString spreadsheetCsvCell(const QVariant& value) {
  const QString text = spreadsheetCsvText(value);
  // The value's kind decides, not the text's look, so the number -5 stays a number.
  return valueKind(value) == ValueKind::Text ? spreadsheetText(text) : text;
}

}  // namespace qdl
