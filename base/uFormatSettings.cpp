#include "base/uFormatSettings.h"

namespace {
TFormatSettings& current() {
  static TFormatSettings settings = WorkstationFormatSettings();
  return settings;
}

// The separator character between the parts of a Qt date or time format.
QChar separatorOf(const QString& format, QChar fallback) {
  for (const QChar c : format)
    if (!c.isLetter()) return c;
  return fallback;
}
}  // namespace

const TFormatSettings& FormatSettings() { return current(); }

void SetFormatSettings(const TFormatSettings& settings) { current() = settings; }

TFormatSettings GermanFormatSettings() { return TFormatSettings{}; }

TFormatSettings WorkstationFormatSettings() {
  const QLocale locale = QLocale::system();
  TFormatSettings settings;
  settings.Locale = locale;
  settings.DecimalSeparator = locale.decimalPoint().at(0);
  settings.ThousandSeparator = locale.groupSeparator().isEmpty() ? QChar(u' ')
                                                                 : locale.groupSeparator().at(0);
  settings.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
  // Years always with four digits: a two-digit year is ambiguous in a register of births.
  if (!settings.ShortDateFormat.contains(QStringLiteral("yyyy")))
    settings.ShortDateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  settings.ShortTimeFormat = locale.timeFormat(QLocale::LongFormat).contains(u's')
                                 ? QStringLiteral("hh:mm:ss")
                                 : locale.timeFormat(QLocale::ShortFormat);
  settings.DateSeparator = separatorOf(settings.ShortDateFormat, u'.');
  settings.TimeSeparator = separatorOf(settings.ShortTimeFormat, u':');
  settings.CurrencySymbol = locale.currencySymbol();
  return settings;
}
