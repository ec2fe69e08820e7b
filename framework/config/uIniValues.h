#pragma once
// Typed reading and writing of one INI file's values. A missing key is written back with its
// default; a typed value that cannot be read is reset to its default and reported through the
// message routine, naming section and key (never the value, which may be secret).

#include "framework/config/uIniFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace qdl {

using IniMessageRoutine = std::function<void(const QString& text)>;

// Floating-point numbers and date-times as text in the formats in force (qdl::formatSettings()).
QString iniFloatToText(double value);
double iniTextToFloat(const QString& text);  // raises qdl::ConvertError
QString iniDateTimeToText(const QDateTime& value);
QDateTime iniTextToDateTime(const QString& text);  // raises qdl::ConvertError

// The text with which an unreadable value is reported.
QString iniReadErrorMessage(const QString& section, const QString& key);
QString iniWriteErrorMessage(const IniFile& ini);

}  // namespace qdl

// "True" / "False"; read as true from "True", "-1", "1" and as false from "False", "0"
// (trimmed, any case). Other texts raise qdl::ConvertError.
bool IniTextToBool(const QString& text);
QString BoolToIniText(bool value);

// Without INI object, or with an empty section or key, the readers give the default and write
// nothing.
QString IniFileReadString(qdl::IniFile* ini, const QString& section, const QString& key,
                          const QString& defaultValue, const qdl::IniMessageRoutine& message = {});
int IniFileReadInteger(qdl::IniFile* ini, const QString& section, const QString& key,
                       int defaultValue, const qdl::IniMessageRoutine& message = {});
bool IniFileReadBool(qdl::IniFile* ini, const QString& section, const QString& key,
                     bool defaultValue, const qdl::IniMessageRoutine& message = {});
QDateTime IniFileReadDateTime(qdl::IniFile* ini, const QString& section, const QString& key,
                              const QDateTime& defaultValue,
                              const qdl::IniMessageRoutine& message = {});
double IniFileReadFloat(qdl::IniFile* ini, const QString& section, const QString& key,
                        double defaultValue, const qdl::IniMessageRoutine& message = {});
// A value kept behind "#" in scrambled form, returned plain. A missing key is written scrambled;
// a plain stored value is returned and written back scrambled; an unreadable one gives the
// default and nothing is written.
QString IniFileReadScrambled(qdl::IniFile* ini, const QString& section, const QString& key,
                             const QString& defaultValue,
                             const qdl::IniMessageRoutine& message = {});

// Writers return false only when the file could not be written (write-through files).
bool IniFileWriteString(qdl::IniFile* ini, const QString& section, const QString& key,
                        const QString& value);
bool IniFileWriteInteger(qdl::IniFile* ini, const QString& section, const QString& key, int value);
bool IniFileWriteBool(qdl::IniFile* ini, const QString& section, const QString& key, bool value);
bool IniFileWriteDateTime(qdl::IniFile* ini, const QString& section, const QString& key,
                          const QDateTime& value);
bool IniFileWriteFloat(qdl::IniFile* ini, const QString& section, const QString& key, double value);
bool IniFileWriteScrambled(qdl::IniFile* ini, const QString& section, const QString& key,
                           const QString& plainValue);

// Writes the default text under the key and reports the read error.
void IniFileResetValue(qdl::IniFile* ini, const QString& section, const QString& key,
                       const QString& defaultText, const qdl::IniMessageRoutine& message);
// Fills List with the section's lines key=value; a missing section is created empty.
void IniFileReadSection(qdl::IniFile* ini, const QString& section, QStringList& list);
namespace qdl {
// The same with every line as the file holds it, equal keys included (for lists that check
// their own names, such as the database list).
QStringList iniFileReadAllSectionLines(IniFile* ini, const QString& section);
}  // namespace qdl
bool IniFileSectionExists(qdl::IniFile* ini, const QString& section);
bool IniFileDeleteKey(qdl::IniFile* ini, const QString& section, const QString& key);
bool IniFileEraseSection(qdl::IniFile* ini, const QString& section);
