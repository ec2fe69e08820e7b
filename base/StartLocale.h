#pragma once
// The locale the process starts in, settled through the environment before the application
// object reads it. The C library loads the environment's locales all or none: one category
// naming a locale that is not installed leaves the whole process in the ASCII "C" locale, in
// which the database client cannot pass a file name with an umlaut ("Cannot transliterate
// character between character sets"). So only a locale the C library can load is ever set, and
// the character set stays the environment's, or becomes UTF-8 where the environment names none.

#include <QtCore/QByteArray>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qdl {

// The locale variables as the environment has them; empty where unset.
struct LocaleEnvironment {
  QByteArray LcAll;
  QByteArray LcCtype;
  QByteArray LcTime;
  QByteArray Lang;
  // The other LC_ variables set (LC_MESSAGES, LC_NUMERIC, ...), by name.
  std::vector<std::pair<QByteArray, QByteArray>> Others;
};

// The code set ("UTF-8", "ANSI_X3.4-1968") of the locale of that name for the categories of the
// mask (LC_CTYPE_MASK, LC_TIME_MASK), none where the C library cannot load it.
using LocaleCodeSet = std::function<std::optional<QByteArray>(const QByteArray& name, int mask)>;
// The C library's answer (newlocale).
std::optional<QByteArray> installedLocaleCodeSet(const QByteArray& name, int mask);

// Whether the locale variables name no language: LC_ALL, else LC_TIME, else LANG unset or "C" or
// "POSIX" (with or without a code set).
bool localeNamesNoLanguage(const QByteArray& lcAll, const QByteArray& lcTime,
                           const QByteArray& lang);

// The variables the start sets, in order, from the environment:
// - Where LC_ALL, or without it LANG or an LC_ variable, names a locale the C library cannot load
//   (LANG=de_DE.UTF-8 where no German is installed), it becomes "C.UTF-8": else every category
//   drops to ASCII.
// - Where the character type names no language in a code set other than UTF-8 (LANG unset, "C",
//   "POSIX"), it becomes "C.UTF-8" (in LC_ALL where that is set, else in LC_CTYPE): the program's
//   file names are UTF-8.
// - Qt's own dialogs (the file dialog's dates) take the system locale's formats. Where it names no
//   language the program's formats are German (workstationFormatSettings), and LC_TIME names
//   German in the character type's code set, so that the file dialog does not read
//   "16 Dec 2026" beside the program's "16.12.2026"; only where that locale is installed, and
//   never over an LC_ALL the user set.
std::vector<std::pair<QByteArray, QByteArray>> startLocaleSettings(
    LocaleEnvironment environment, const LocaleCodeSet& codeSet);

// Sets startLocaleSettings of this process's environment with the installed locales. Call before
// the application object exists and before any thread runs: it changes the environment.
void settleStartLocale();

}  // namespace qdl
