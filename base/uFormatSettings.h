#pragma once
// The date, time and number formats the program shows and reads: the workstation's regional
// settings, or German formats when the installation forces them. Controls, grids and reports
// all read them from here.

#include <QtCore/QLocale>
#include <QtCore/QString>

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
// The workstation's formats (from the system locale).
FormatSettings workstationFormatSettings();
// German formats ("dd.MM.yyyy", "hh:mm:ss", "," and ".", "€").
FormatSettings germanFormatSettings();
// Replaces the formats in force (start-up, tests).
void setFormatSettings(const FormatSettings& settings);

}  // namespace qdl
