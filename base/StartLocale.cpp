/*
 * Works out which locale variables must change for the C library to load the environment, then
 * sets them. The decision is made on a copy of the variables and asks the passed LocaleCodeSet
 * what can be loaded, so it touches no process state. Unloadable names are replaced first, because
 * the choices of character type and time format judge the values after that. The resulting pairs
 * are set in order, so a later pair for the same variable wins.
 */
#include "base/StartLocale.h"

#include "base/uFormatSettings.h"

#include <QtCore/QtGlobal>

#include <langinfo.h>
#include <locale.h>

namespace qdl {

namespace {

// The language part of a locale name: "de_DE" of "de_DE.UTF-8@euro".
QByteArray languageOf(const QByteArray& name) {
  // The code set stands before the modifier, so the dot is looked for first; "de_DE@euro" has none
  // and is cut at the "@".
  qsizetype end = name.indexOf('.');
  if (end < 0) end = name.indexOf('@');
  return end < 0 ? name : name.left(end);
}

bool namesNoLanguage(const QByteArray& name) {
  const QByteArray language = languageOf(name);
  return language.isEmpty() || language == "C" || language == "POSIX";
}

bool isUtf8(const QByteArray& codeSet) {
  const QByteArray folded = codeSet.toUpper();
  return folded == "UTF-8" || folded == "UTF8";
}

}  // namespace

std::optional<QByteArray> installedLocaleCodeSet(const QByteArray& name, int mask) {
  // An empty name would make newlocale read the environment itself.
  locale_t locale = newlocale(mask, name.isEmpty() ? "C" : name.constData(), locale_t(nullptr));
  if (!locale) return std::nullopt;
  // Copied before freelocale, as the string may not outlive the locale it came from.
  const QByteArray codeSet(nl_langinfo_l(CODESET, locale));
  freelocale(locale);
  return codeSet;
}

bool localeNamesNoLanguage(const QByteArray& lcAll, const QByteArray& lcTime,
                           const QByteArray& lang) {
  // The first one set decides alone: LC_ALL "C" beside LANG "de_DE.UTF-8" names no language.
  return namesNoLanguage(!lcAll.isEmpty() ? lcAll : !lcTime.isEmpty() ? lcTime : lang);
}

namespace {

// The C library's UTF-8 locale without a language: built in as "C.UTF-8" (glibc 2.35), older ones
// name it "C.utf8".
std::optional<std::pair<QByteArray, QByteArray>> utf8WithoutLanguage(const LocaleCodeSet& codeSet) {
  for (const char* utf8 : {"C.UTF-8", "C.utf8"}) {
    const std::optional<QByteArray> found = codeSet(utf8, LC_CTYPE_MASK);
    if (found && isUtf8(*found)) return std::pair<QByteArray, QByteArray>(utf8, *found);
  }
  return std::nullopt;
}

// Each variable that names a locale the C library cannot load becomes the UTF-8 one without a
// language, into `settings` and `environment`; LC_ALL alone counts where it is set.
void replaceUnloadable(LocaleEnvironment& environment, const LocaleCodeSet& codeSet,
                       std::vector<std::pair<QByteArray, QByteArray>>& settings) {
  const auto utf8 = utf8WithoutLanguage(codeSet);
  if (!utf8) return;
  const auto replace = [&](const char* variable, QByteArray& value) {
    // Tested for all categories, not just the variable's own. An empty value is unset and stays
    // so.
    if (value.isEmpty() || codeSet(value, LC_ALL_MASK)) return;
    // Changed in the environment too, so that the caller's next steps see the name that will be in
    // force.
    value = utf8->first;
    settings.emplace_back(variable, value);
  };
  if (!environment.LcAll.isEmpty()) {
    replace("LC_ALL", environment.LcAll);
    return;
  }
  replace("LANG", environment.Lang);
  replace("LC_CTYPE", environment.LcCtype);
  replace("LC_TIME", environment.LcTime);
  for (auto& [variable, value] : environment.Others) replace(variable.constData(), value);
}

}  // namespace

std::vector<std::pair<QByteArray, QByteArray>> startLocaleSettings(
    LocaleEnvironment environment, const LocaleCodeSet& codeSet) {
  std::vector<std::pair<QByteArray, QByteArray>> settings;
  replaceUnloadable(environment, codeSet, settings);
  const QByteArray& ctype = !environment.LcAll.isEmpty()     ? environment.LcAll
                            : !environment.LcCtype.isEmpty() ? environment.LcCtype
                                                             : environment.Lang;
  // With nothing set, installedLocaleCodeSet answers for "C", whose code set is not UTF-8, so
  // LC_CTYPE is added below.
  std::optional<QByteArray> ctypeCodeSet = codeSet(ctype, LC_CTYPE_MASK);
  if (namesNoLanguage(ctype) && !(ctypeCodeSet && isUtf8(*ctypeCodeSet))) {
    if (const auto utf8 = utf8WithoutLanguage(codeSet)) {
      settings.emplace_back(environment.LcAll.isEmpty() ? "LC_CTYPE" : "LC_ALL", utf8->first);
      // The German name below must carry the code set the process will have after this change.
      ctypeCodeSet = utf8->second;
    }
  }
  // An LC_TIME of "fr_FR.UTF-8" that is not installed has become "C.UTF-8" by now and names no
  // language; a German LC_TIME then follows it in the list and wins.
  if (environment.LcAll.isEmpty() &&
      localeNamesNoLanguage(environment.LcAll, environment.LcTime, environment.Lang) &&
      ctypeCodeSet) {
    const QByteArray german = germanFormatSettings().Locale.name().toLatin1() + '.' + *ctypeCodeSet;
    if (codeSet(german, LC_TIME_MASK)) settings.emplace_back("LC_TIME", german);
  }
  return settings;
}

void settleStartLocale() {
  LocaleEnvironment environment{qgetenv("LC_ALL"), qgetenv("LC_CTYPE"), qgetenv("LC_TIME"),
                                qgetenv("LANG"), {}};
  // Categories the program may not use count too: one unloadable LC_PAPER is enough to make
  // loading the whole environment fail.
  for (const char* variable : {"LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES",
                               "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
                               "LC_MEASUREMENT", "LC_IDENTIFICATION"})
    if (const QByteArray value = qgetenv(variable); !value.isEmpty())
      environment.Others.emplace_back(variable, value);
  for (const auto& [name, value] : startLocaleSettings(environment, installedLocaleCodeSet))
    qputenv(name.constData(), value);
}

}  // namespace qdl
