/*
 * Reads and writes typed values as text in an INI file that the caller has opened and passes in.
 * Reading also writes: a missing key is stored with its default, and a number, switch or date that
 * cannot be converted is reset to it. The typed reads share one template that fetches the text,
 * converts it and handles the failure; the typed writes share one helper. Failures reach the user
 * only through the message routine handed in, which may be empty.
 */
#include "framework/config/uIniValues.h"

#include "base/uConvertError.h"
#include "base/uFormatSettings.h"
#include "framework/config/uIniScramble.h"

#include <cmath>

namespace {
// Stands for "no such key" in the reads; a stored marker counts as missing too.
const QString kMissingMarker = QStringLiteral("#empty#");
// Day zero of the old day count stands for "no date".
const QDate kDayZero(1899, 12, 30);

bool Usable(qdl::IniFile* ini, const QString& section, const QString& key) {
  return ini && !section.isEmpty() && !key.isEmpty();
}

// A null file or an empty name counts as success, since nothing was to be written. Callers rely on
// this: false implies a file that is not null, which the failure report dereferences.
bool WriteText(qdl::IniFile* ini, const QString& section, const QString& key, const QString& text) {
  if (!Usable(ini, section, key)) return true;
  return ini->SetValue(section, key, text);
}

void ReportWriteFailure(qdl::IniFile* ini, bool written, const qdl::IniMessageRoutine& message) {
  if (!written && message) message(qdl::iniWriteErrorMessage(*ini));
}

// The formats are fetched at each call, so a date stored under one setting may no longer convert
// after the setting changes, and is then reset to the default.
QString DateTimeFormat() {
  return qdl::formatSettings().ShortDateFormat + u' ' + qdl::formatSettings().ShortTimeFormat;
}

// The default makes the round trip through text as well: for a missing key the text just stored is
// converted back, so a float default of 1/3 returns as 0.333333333333333. A stored "maybe" read as
// a switch with default false throws in the converter, "False" is written over it, the message is
// shown and false is returned.
template <class T, class ToText, class FromText>
T ReadTyped(qdl::IniFile* ini, const QString& section, const QString& key, const T& defaultValue,
            ToText toText, FromText fromText, const qdl::IniMessageRoutine& message) {
  if (!Usable(ini, section, key)) return defaultValue;
  const QString defaultText = toText(defaultValue);
  const QString text = IniFileReadString(ini, section, key, defaultText, message);
  try {
    // Blank text takes the same path as unreadable text, so an entry left empty is reset too.
    if (text.trimmed().isEmpty()) throw qdl::ConvertError(QStringLiteral("empty"));
    return fromText(text);
  } catch (const qdl::ConvertError&) {
    IniFileResetValue(ini, section, key, defaultText, message);
    return defaultValue;
  }
}
}  // namespace

// Accepts True and False in any case, -1 and 1 as true, and 0 as false. Anything else, such as
// "yes", throws, which makes the typed read reset the entry.
bool IniTextToBool(const QString& text) {
  const QString value = text.trimmed();
  if (value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || value == u"-1" ||
      value == u"1")
    return true;
  if (value.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || value == u"0")
    return false;
  throw qdl::ConvertError(QStringLiteral("Ungütiger BooleanWert"));
}

QString BoolToIniText(bool value) {
  return value ? QStringLiteral("True") : QStringLiteral("False");
}

namespace qdl {

// Keeps 15 significant digits, so 0.1 + 0.2 is stored as 0.3. With a decimal comma 1234.5 becomes
// "1234,5".
QString iniFloatToText(double value) {
  QString text = QString::number(value, 'g', 15).toUpper();
  return text.replace(u'.', qdl::formatSettings().DecimalSeparator);
}

// With a decimal comma "1,5" gives 1.5 and "1.5" throws.
double iniTextToFloat(const QString& text) {
  QString value = text.trimmed();
  const QChar separator = qdl::formatSettings().DecimalSeparator;
  // The other point character is a thousands separator or a foreign format: not a number here.
  if (separator != u'.' && value.contains(u'.'))
    throw qdl::ConvertError(QStringLiteral("'%1' is not a number").arg(text));
  value.replace(separator, u'.');
  bool ok = false;
  const double result = value.toDouble(&ok);
  // Text such as "inf" converts without an error, so the finite check is needed to refuse it.
  if (!ok || !std::isfinite(result))
    throw qdl::ConvertError(QStringLiteral("'%1' is not a number").arg(text));
  return result;
}

// An invalid date is written as day zero and midnight as a date alone; the reader undoes both.
QString iniDateTimeToText(const QDateTime& value) {
  const QString dateFormat = qdl::formatSettings().ShortDateFormat;
  if (!value.isValid()) return kDayZero.toString(dateFormat);
  if (value.time() == QTime(0, 0)) return value.date().toString(dateFormat);
  return value.toString(DateTimeFormat());
}

// Date with time is tried first, then a date alone, which means midnight. Day zero at midnight
// returns as an invalid QDateTime, but day zero with another time stays a value.
QDateTime iniTextToDateTime(const QString& text) {
  const QString value = text.trimmed();
  QDateTime result = QDateTime::fromString(value, DateTimeFormat());
  if (!result.isValid()) {
    const QDate date = QDate::fromString(value, qdl::formatSettings().ShortDateFormat);
    if (date.isValid()) result = QDateTime(date, QTime(0, 0));
  }
  if (!result.isValid()) throw qdl::ConvertError(QStringLiteral("'%1' is not a date").arg(text));
  if (result.date() == kDayZero && result.time() == QTime(0, 0)) return {};
  return result;
}

QString iniReadErrorMessage(const QString& section, const QString& key) {
  return QStringLiteral("Beim Lesen des Ini-Eintrag [") + section + u']' + key +
         QStringLiteral(
             " trat ein Fehler aus. Der Eintrag wird auf den Standardwert zurückgesetzt. Dieser "
             "Fehler wird beim nächsten Programmstart behoben.");
}

QString iniWriteErrorMessage(const IniFile& ini) {
  QString text = QStringLiteral("Die Datei ") + ini.FileName() +
                 QStringLiteral(" konnte nicht geschrieben werden.");
  if (!ini.Refusal().isEmpty()) text += u'\n' + ini.Refusal();
  return text;
}

}  // namespace qdl

// An entry that exists but is empty is returned as empty, not as the default. The default is
// returned even when storing it failed.
QString IniFileReadString(qdl::IniFile* ini, const QString& section, const QString& key,
                          const QString& defaultValue, const qdl::IniMessageRoutine& message) {
  if (!Usable(ini, section, key)) return defaultValue;
  const auto stored = ini->Value(section, key);
  if (!stored || *stored == kMissingMarker) {
    ReportWriteFailure(ini, ini->SetValue(section, key, defaultValue), message);
    return defaultValue;
  }
  return *stored;
}

int IniFileReadInteger(qdl::IniFile* ini, const QString& section, const QString& key,
                       int defaultValue, const qdl::IniMessageRoutine& message) {
  return ReadTyped(
      ini, section, key, defaultValue, [](int v) { return QString::number(v); },
      [](const QString& t) { return qdl::strToInt(t); }, message);
}

bool IniFileReadBool(qdl::IniFile* ini, const QString& section, const QString& key,
                     bool defaultValue, const qdl::IniMessageRoutine& message) {
  return ReadTyped(ini, section, key, defaultValue, BoolToIniText, IniTextToBool, message);
}

QDateTime IniFileReadDateTime(qdl::IniFile* ini, const QString& section, const QString& key,
                              const QDateTime& defaultValue,
                              const qdl::IniMessageRoutine& message) {
  return ReadTyped(ini, section, key, defaultValue, qdl::iniDateTimeToText, qdl::iniTextToDateTime,
                   message);
}

double IniFileReadFloat(qdl::IniFile* ini, const QString& section, const QString& key,
                        double defaultValue, const qdl::IniMessageRoutine& message) {
  return ReadTyped(ini, section, key, defaultValue, qdl::iniFloatToText, qdl::iniTextToFloat,
                   message);
}

// Text without a leading "#" is taken as plain: it is returned as it stands and at once replaced
// in the file by its scrambled form. A lone "#" means an empty value. Text that cannot be
// unscrambled gives the default, and the entry is left alone. Because the key's length starts the
// scrambler, a value moved to a key with a longer or shorter name no longer decodes correctly.
QString IniFileReadScrambled(qdl::IniFile* ini, const QString& section, const QString& key,
                             const QString& defaultValue, const qdl::IniMessageRoutine& message) {
  if (!Usable(ini, section, key)) return defaultValue;
  const int keyLength = static_cast<int>(key.size());
  const QString defaultText =
      u'#' + (defaultValue.isEmpty() ? QString() : ScrambleIniValue(defaultValue, keyLength));
  const QString text = IniFileReadString(ini, section, key, defaultText, message);
  if (text.isEmpty()) return text;
  if (!text.startsWith(u'#')) {
    ReportWriteFailure(ini, IniFileWriteScrambled(ini, section, key, text), message);
    return text;
  }
  const QString scrambled = text.mid(1);
  if (scrambled.isEmpty()) return {};
  return UnscrambleIniValue(scrambled, keyLength).value_or(defaultValue);
}

bool IniFileWriteString(qdl::IniFile* ini, const QString& section, const QString& key,
                        const QString& value) {
  return WriteText(ini, section, key, value);
}

bool IniFileWriteInteger(qdl::IniFile* ini, const QString& section, const QString& key, int value) {
  return WriteText(ini, section, key, QString::number(value));
}

bool IniFileWriteBool(qdl::IniFile* ini, const QString& section, const QString& key, bool value) {
  return WriteText(ini, section, key, BoolToIniText(value));
}

bool IniFileWriteDateTime(qdl::IniFile* ini, const QString& section, const QString& key,
                          const QDateTime& value) {
  return WriteText(ini, section, key, qdl::iniDateTimeToText(value));
}

bool IniFileWriteFloat(qdl::IniFile* ini, const QString& section, const QString& key,
                       double value) {
  return WriteText(ini, section, key, qdl::iniFloatToText(value));
}

// An empty value is stored as "#" without seed or prefix, which the read turns back into an empty
// text.
bool IniFileWriteScrambled(qdl::IniFile* ini, const QString& section, const QString& key,
                           const QString& plainValue) {
  const QString scrambled =
      plainValue.isEmpty() ? QString() : ScrambleIniValue(plainValue, static_cast<int>(key.size()));
  return WriteText(ini, section, key, u'#' + scrambled);
}

// The default is written before the message appears, and a failed write adds a second message
// after it.
void IniFileResetValue(qdl::IniFile* ini, const QString& section, const QString& key,
                       const QString& defaultText, const qdl::IniMessageRoutine& message) {
  if (!ini) return;
  const bool written = WriteText(ini, section, key, defaultText);
  if (message) message(qdl::iniReadErrorMessage(section, key));
  ReportWriteFailure(ini, written, message);
}

// The list is emptied first, so a null file or empty section name leaves no old lines in it. A
// section that does not exist is created by reading it.
void IniFileReadSection(qdl::IniFile* ini, const QString& section, QStringList& list) {
  list.clear();
  if (!ini || section.isEmpty()) return;
  if (!ini->SectionExists(section)) ini->CreateSection(section);
  list = ini->SectionLines(section);
}

QStringList qdl::iniFileReadAllSectionLines(IniFile* ini, const QString& section) {
  if (!ini || section.isEmpty()) return {};
  if (!ini->SectionExists(section)) ini->CreateSection(section);
  return ini->AllSectionLines(section);
}

// Unlike the section reads, this check creates nothing.
bool IniFileSectionExists(qdl::IniFile* ini, const QString& section) {
  return ini && ini->SectionExists(section);
}

// Returns true when file, section or key is lacking, as there is nothing to delete.
bool IniFileDeleteKey(qdl::IniFile* ini, const QString& section, const QString& key) {
  if (!Usable(ini, section, key)) return true;
  return ini->DeleteKey(section, key);
}

bool IniFileEraseSection(qdl::IniFile* ini, const QString& section) {
  if (!ini || section.isEmpty()) return true;
  return ini->EraseSection(section);
}
