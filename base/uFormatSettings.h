#pragma once
// The date, time and number formats the program shows and reads: the workstation's regional
// settings, or German formats when the installation forces them. Controls, grids and reports
// all read them from here.

#include <QtCore/QByteArray>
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

// Whether the locale variables name no language: LC_ALL, else LC_TIME, else LANG unset or "C" or
// "POSIX" (with or without a code set).
bool localeNamesNoLanguage(const QByteArray& lcAll, const QByteArray& lcTime,
                           const QByteArray& lang);
// Qt's own dialogs (the file dialog's dates) take the system locale's formats, which Qt reads
// from the environment once. Where it names no language the program's formats are German
// (workstationFormatSettings), and LC_TIME is pointed at German for Qt as well, so that the file
// dialog does not read "16 Dec 2026" beside the program's "16.12.2026". Call before the
// application object exists; an LC_ALL that names C is left as the user set it.
void alignQtDialogDatesWithProgramFormats();

}  // namespace qdl
