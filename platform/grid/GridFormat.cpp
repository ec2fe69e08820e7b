/*
 * Turns stored values into what the user reads, in two steps: shownValue picks the value to show,
 * and formatValue makes text of it under the display format. cellText joins the two. Footers use
 * formatSummary for their text and summaryFormat for a number format that gives the same look
 * while the figure stays a number.
 */
#include "platform/grid/GridFormat.h"

#include "base/uCommon.h"
#include "base/uDisplayValue.h"
#include "base/uNumberFormat.h"
#include "platform/grid/GridTexts_p.h"

#include <QtCore/QTime>

namespace grid {

QString formatValue(const QVariant& value, const QString& displayFormat) {
  // Durations are stored as minutes and rounded to whole ones, so 90.4 counts as 90.
  if (displayFormat == Column::durationFormat() && !value.isNull() && qdl::isNumericValue(value))
    return MinutesToTimeText(qRound(value.toDouble()), false);
  if (displayFormat == Column::timeOfDayFormat() && value.typeId() == QMetaType::QTime)
    return qdl::formatDisplayValue(value, displayFormat);
  // The grid's display formats are for numbers; dates show in the short formats in force.
  static constexpr qdl::DisplayOptions kGrid{
      .formatDates = false, .dateOnlyAtMidnight = true, .localeFloats = true};
  return qdl::formatDisplayValue(value, displayFormat, kGrid);
}

QVariant shownValue(const Column& column, const QVariant& stored) {
  // Minutes since midnight: 450 becomes the time 07:30, anything that rounds below 1 shows as
  // blank, and 1440 or more becomes a text of hours. Numbers in such a column do not reach the
  // presenter.
  if (column.IsTimeOfDay() && qdl::isNumericValue(stored)) {
    const int minutes = qRound(stored.toDouble());
    constexpr int kMinutesPerDay = 24 * 60;
    if (minutes < 1) return {};
    // No time of day past its end: the hours as they are.
    if (minutes >= kMinutesPerDay) return MinutesToTimeText(minutes, false);
    return QTime(0, 0).addSecs(minutes * 60);
  }
  return column.Presenter ? column.Presenter(stored, Qt::DisplayRole) : stored;
}

QString cellText(const Column& column, const QVariant& stored) {
  return formatValue(shownValue(column, stored), column.DisplayFormat);
}

QString formatSummary(SummaryKind kind, const QVariant& value, const QString& displayFormat) {
  QString caption;
  switch (kind) {
    case SummaryKind::skNone:
      return {};
    case SummaryKind::skSum:
      caption = texts::sum();
      break;
    case SummaryKind::skMin:
      caption = texts::min();
      break;
    case SummaryKind::skMax:
      caption = texts::max();
      break;
    case SummaryKind::skCount:
      // A count ignores the column's display format, so ",0.00" does not give it decimals.
      return texts::count() + QStringLiteral(": ") + value.toString();
    case SummaryKind::skAverage:
      caption = texts::average();
      break;
  }
  // A figure that shows as nothing (none, NaN, infinity) leaves the footer empty, as a
  // workbook's cell.
  const QString figure = formatValue(value, displayFormat);
  return figure.isEmpty() ? QString() : caption + QStringLiteral(": ") + figure;
}

QString summaryFormat(const Column& column, const QVariant& value) {
  if (column.SummaryKind == SummaryKind::skNone || !qdl::isNumericValue(value)) return {};
  if (column.SummaryKind == SummaryKind::skCount)
    return QStringLiteral("'%1: '0").arg(texts::count());
  if (column.IsDuration()) return {};
  QString number = column.DisplayFormat;
  if (number.isEmpty()) {
    // As formatValue shows a number without format: whole ones as their digits, floating ones
    // grouped with the decimals they have.
    const int type = value.typeId();
    const bool floating = type == QMetaType::Double || type == QMetaType::Float;
    // Fifteen decimals are written and the trailing zeros dropped: 1234.5 leaves one decimal and
    // the format ",0.#", while 3.0 leaves none and gives ",0".
    const QString digits = QString::number(value.toDouble(), 'f', 15);
    qsizetype decimals = 0;
    if (floating && digits.contains(u'.')) {
      const QString fraction = digits.section(u'.', 1);
      decimals = fraction.size();
      while (decimals > 0 && fraction[decimals - 1] == u'0') --decimals;
    }
    number = !floating  ? QStringLiteral("0")
             : decimals ? QStringLiteral(",0.") + QString(decimals, u'#')
                        : QStringLiteral(",0");
  }
  // Formatted once more only to get the caption, which ends with the first ": ".
  const QString text = formatSummary(column.SummaryKind, value, QString());
  const QString caption = text.left(text.indexOf(QStringLiteral(": ")) + 2);
  // Each section needs the caption, or a negative figure under a format with its own negative
  // section would lose it.
  return prefixFormatSections(number, u'\'' + caption + u'\'');
}

// Copies the format and adds the prefix at the start and after each ";" that separates sections.
// With the prefix 'S: ' the format 0.00;-0.00 becomes 'S: '0.00;'S: '-0.00. An empty format gives
// the prefix alone.
QString prefixFormatSections(const QString& format, const QString& prefix) {
  QString result = prefix;
  QChar quote;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    result += c;
    if (!quote.isNull()) {
      // Only the character that opened the literal closes it, so an apostrophe between double
      // quotes changes nothing. A null quote means outside a literal.
      if (c == quote) quote = QChar();
    } else if (c == u'\\' && i + 1 < format.size()) {
      // The character after a backslash is copied unread, so an escaped ";" or quote neither
      // splits nor opens anything.
      result += format[++i];
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u';') {
      result += prefix;
    }
  }
  return result;
}

}  // namespace grid
