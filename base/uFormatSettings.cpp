#include "base/uFormatSettings.h"

namespace qdl {

namespace {
FormatSettings& current() {
  static FormatSettings settings = workstationFormatSettings();
  return settings;
}

// The separator character between the parts of a Qt date or time format.
QChar separatorOf(const QString& format, QChar fallback) {
  for (const QChar c : format)
    if (!c.isLetter()) return c;
  return fallback;
}
}  // namespace

const FormatSettings& formatSettings() { return current(); }

void setFormatSettings(const FormatSettings& settings) { current() = settings; }

FormatSettings germanFormatSettings() { return FormatSettings{}; }

FormatSettings workstationFormatSettings() {
  const QLocale locale = QLocale::system();
  FormatSettings settings;
  settings.Locale = locale;
  settings.DecimalSeparator = locale.decimalPoint().at(0);
  settings.ThousandSeparator =
      locale.groupSeparator().isEmpty() ? QChar(u' ') : locale.groupSeparator().at(0);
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

}  // namespace qdl
