#pragma once
// The date, time and number formats the program shows and reads: the workstation's regional
// settings, or German formats when the installation forces them. Controls, grids and reports
// all read them from here.

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

namespace qdl {

struct FormatSettings {
  QChar DecimalSeparator = u',';
  QChar ThousandSeparator = u'.';
  QChar DateSeparator = u'.';
  QChar TimeSeparator = u':';
  QString ShortDateFormat = QStringLiteral("dd.MM.yyyy");  // Qt date format
  QString ShortTimeFormat = QStringLiteral("hh:mm:ss");    // Qt time format
  QString CurrencySymbol = QStringLiteral("€");
  QLocale Locale = QLocale(QLocale::German, QLocale::Germany);
};

// The formats in force.
const FormatSettings& formatSettings();
// The workstation's formats (from the system locale). A system without regional settings (the
// C or POSIX locale, as where no German locale is installed) gets German formats, those of the
// program's own texts, instead of "15 Dec 2026".
FormatSettings workstationFormatSettings(const QLocale& system = QLocale::system());
// The formats of a locale, years always with four digits.
FormatSettings formatSettingsOf(const QLocale& locale);
// German formats ("dd.MM.yyyy", "hh:mm:ss", "," and ".", "€").
FormatSettings germanFormatSettings();
// Replaces the formats in force (start-up, tests); Qt's default locale follows, so that Qt's own
// controls show dates and numbers alike.
void setFormatSettings(const FormatSettings& settings);
// The installation forces German formats, whatever follows.
void forceGermanFormatSettings();
// On a system without regional settings the formats follow the user interface's language once
// it is known ("DEU", "ITA", "ENG", "FRA"; anything else: German). Elsewhere, or with German
// formats forced, the formats stay.
void followProgramLanguage(const QString& languageCode);
// What followProgramLanguage applies on the given system; none where the formats stay.
std::optional<FormatSettings> formatSettingsForLanguage(const QString& languageCode,
                                                        const QLocale& system);

}  // namespace qdl
