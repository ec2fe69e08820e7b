/*
 * Keeps the one FormatSettings in force, filled from the system locale on first use and replaced
 * through setFormatSettings, which also moves Qt's default locale. Other sets are built by
 * formatSettingsOf from a QLocale or taken from the struct's German defaults. Once German formats
 * are forced, followProgramLanguage changes nothing.
 */
#include "base/uFormatSettings.h"

namespace qdl {

namespace {
FormatSettings& current() {
  // This first filling leaves Qt's default locale as it is; that follows with setFormatSettings.
  static FormatSettings settings = workstationFormatSettings();
  return settings;
}

// The separator character between the parts of a Qt date or time format.
QChar separatorOf(const QString& format, QChar fallback) {
  // "dd.MM.yyyy" gives the full stop; a format of letters alone gives the fallback.
  for (const QChar c : format)
    if (!c.isLetter()) return c;
  return fallback;
}

bool& germanForced() {
  static bool forced = false;
  return forced;
}

}  // namespace

const FormatSettings& formatSettings() { return current(); }

void setFormatSettings(const FormatSettings& settings) {
  current() = settings;
  QLocale::setDefault(settings.Locale);
}

void forceGermanFormatSettings() {
  germanForced() = true;
  setFormatSettings(germanFormatSettings());
}

void followProgramLanguage(const QString& languageCode) {
  if (germanForced()) return;
  if (const auto settings = formatSettingsForLanguage(languageCode, QLocale::system()))
    setFormatSettings(*settings);
}

std::optional<FormatSettings> formatSettingsForLanguage(const QString& languageCode,
                                                        const QLocale& system) {
  // A system with regional settings gives no value, and followProgramLanguage then leaves the
  // formats in force.
  if (system.language() != QLocale::C) return std::nullopt;
  const QString code = languageCode.toUpper();
  if (code == QLatin1String("ITA")) return formatSettingsOf(QLocale(QLocale::Italian, QLocale::Italy));
  if (code == QLatin1String("FRA")) return formatSettingsOf(QLocale(QLocale::French, QLocale::France));
  if (code == QLatin1String("ENG"))
    return formatSettingsOf(QLocale(QLocale::English, QLocale::UnitedKingdom));
  return germanFormatSettings();
}

FormatSettings germanFormatSettings() { return FormatSettings{}; }

FormatSettings workstationFormatSettings(const QLocale& system) {
  if (system.language() == QLocale::C) return germanFormatSettings();
  return formatSettingsOf(system);
}

FormatSettings formatSettingsOf(const QLocale& locale) {
  FormatSettings settings;
  settings.Locale = locale;
  // FormatSettings holds single characters, so the first of the locale's string is taken.
  settings.DecimalSeparator = locale.decimalPoint().at(0);
  settings.ThousandSeparator =
      locale.groupSeparator().isEmpty() ? QChar(u' ') : locale.groupSeparator().at(0);
  settings.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
  // Years always with four digits: a two-digit year is ambiguous in a register of births.
  if (!settings.ShortDateFormat.contains(QStringLiteral("yyyy")))
    settings.ShortDateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  // A locale whose long time shows seconds gets the fixed 24-hour "hh:mm:ss", whatever its own
  // order or AM/PM mark.
  settings.ShortTimeFormat = locale.timeFormat(QLocale::LongFormat).contains(u's')
                                 ? QStringLiteral("hh:mm:ss")
                                 : locale.timeFormat(QLocale::ShortFormat);
  // Read from the formats as finally stored, so the separators agree with them.
  settings.DateSeparator = separatorOf(settings.ShortDateFormat, u'.');
  settings.TimeSeparator = separatorOf(settings.ShortTimeFormat, u':');
  settings.CurrencySymbol = locale.currencySymbol();
  return settings;
}

}  // namespace qdl
