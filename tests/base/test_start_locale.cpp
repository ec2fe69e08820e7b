// The locale a start settles: only locales the C library can load, the environment's character
// set kept, UTF-8 where it names none, Qt's dialog dates German where no language is named.

#include "base/StartLocale.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <locale.h>
#include <map>

namespace test_start_locale {

using Settings = std::vector<std::pair<QByteArray, QByteArray>>;

// The locales of a machine: the C library's own, English, and German where installed (in
// UTF-8 and, as the plain name gives it, Latin-1).
qdl::LocaleCodeSet Machine(bool german) {
  // The flag is captured by value, so the returned function stays usable after this call ends. The
  // category mask goes unused: in this machine a name is installed for all categories or for none.
  return [german](const QByteArray& name, int) -> std::optional<QByteArray> {
    std::map<QByteArray, QByteArray> installed = {{"C", "ANSI_X3.4-1968"},
                                                  {"POSIX", "ANSI_X3.4-1968"},
                                                  {"C.UTF-8", "UTF-8"},
                                                  {"C.utf8", "UTF-8"},
                                                  {"en_GB.UTF-8", "UTF-8"}};
    // Without German these names fall through to nullopt. The plain de_DE and the spelled-out
    // de_DE.ISO-8859-1 give the same character set, which lets a case start from the one and
    // expect the other.
    if (german) {
      installed["de_DE.UTF-8"] = "UTF-8";
      installed["de_DE"] = installed["de_DE.ISO-8859-1"] = "ISO-8859-1";
    }
    // An empty name is looked up as C, so it answers ANSI_X3.4-1968 and counts as loadable.
    const QByteArray looked = name.isEmpty() ? QByteArray("C") : name;
    const auto found = installed.find(looked);
    // nullopt means the locale cannot be loaded. That differs from a locale that loads with a
    // character set other than UTF-8, which must be kept.
    if (found == installed.end()) return std::nullopt;
    return found->second;
  };
}

TEST(StartLocale, SetsOnlyLoadableLocalesAndAUtf8CharacterSet) {
  const struct {
    const char* name;
    // The fifth member holds further categories as pairs of name and value, such as LC_PAPER. It
    // is empty where only the four main variables matter.
    qdl::LocaleEnvironment environment;  // LC_ALL, LC_CTYPE, LC_TIME, LANG
    bool german;                         // installed
    // The variables to set, in the order they must come out. An empty list means the environment
    // stays as it is.
    Settings settings;
  } cases[] = {
      {"C.UTF-8 without German: nothing the C library cannot load",
       {"", "", "", "C.UTF-8", {}},
       false,
       {}},
      {"C.UTF-8 with German", {"", "", "", "C.UTF-8", {}}, true, {{"LC_TIME", "de_DE.UTF-8"}}},
      {"no LANG without German", {"", "", "", "", {}}, false, {{"LC_CTYPE", "C.UTF-8"}}},
      {"no LANG with German",
       {"", "", "", "", {}},
       true,
       {{"LC_CTYPE", "C.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}}},
      {"POSIX with German",
       {"", "", "", "POSIX", {}},
       true,
       {{"LC_CTYPE", "C.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}}},
      {"C with a UTF-8 character type",
       {"", "C.UTF-8", "", "C", {}},
       true,
       {{"LC_TIME", "de_DE.UTF-8"}}},
      {"LC_ALL=C gets UTF-8, its dates stay",
       {"C", "", "", "de_DE.UTF-8", {}},
       true,
       {{"LC_ALL", "C.UTF-8"}}},
      {"LC_ALL=C.UTF-8 stays", {"C.UTF-8", "", "", "", {}}, true, {}},
      {"a language stays", {"", "", "", "en_GB.UTF-8", {}}, true, {}},
      {"the user's dates stay", {"", "", "en_GB.UTF-8", "C.UTF-8", {}}, true, {}},
      {"Latin-1 stays Latin-1", {"", "", "C", "de_DE", {}}, true, {{"LC_TIME", "de_DE.ISO-8859-1"}}},
      {"German named but not installed", {"", "", "", "de_DE.UTF-8", {}}, false,
       {{"LANG", "C.UTF-8"}}},
      {"LC_ALL not installed", {"de_DE.UTF-8", "", "", "en_GB.UTF-8", {}}, false,
       {{"LC_ALL", "C.UTF-8"}}},
      {"another category not installed",
       {"", "", "", "en_GB.UTF-8", {{"LC_MESSAGES", "de_DE.UTF-8"}}},
       false,
       {{"LC_MESSAGES", "C.UTF-8"}}},
      {"a category not installed beside German dates",
       {"", "", "", "C.UTF-8", {{"LC_PAPER", "xx_XX.UTF-8"}}},
       true,
       {{"LC_PAPER", "C.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Vectors are compared, so order and number count as well as values. With nothing named and
    // German installed, LC_CTYPE has to come before LC_TIME, and a superfluous entry fails the
    // case.
    EXPECT_EQ(qdl::startLocaleSettings(c.environment, Machine(c.german)), c.settings);
  }
}

TEST(StartLocale, LocaleVariablesThatNameNoLanguage) {
  const struct {
    const char* lcAll;
    const char* lcTime;
    const char* lang;
    bool noLanguage;
  } cases[] = {
      {"", "", "", true},
      {"", "", "C.UTF-8", true},
      {"", "", "POSIX", true},
      {"", "C", "de_DE.UTF-8", true},
      {"", "", "en_GB.UTF-8", false},
      {"", "it_IT", "C", false},
      {"C", "de_DE", "de_DE", true},
      {"de_AT.UTF-8", "", "C", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcTime + "|" + c.lang);
    // The first non-empty one of LC_ALL, LC_TIME and LANG decides. For "", "C", "de_DE.UTF-8" that
    // is C, so no language is named although LANG has one; for "", "it_IT", "C" it is Italian,
    // whatever LANG says.
    EXPECT_EQ(qdl::localeNamesNoLanguage(c.lcAll, c.lcTime, c.lang), c.noLanguage);
  }
}

// On this process, as on a machine with no locale installed but the C library's own (the locale
// folder empty): the character type is UTF-8, and LC_TIME names nothing it cannot load.
TEST(StartLocale, TheProcessGetsUtf8AndNoLocaleTheLibraryLacks) {
  // This asks the real C library instead of the made-up machine above, so the test needs a system
  // that can load C.UTF-8.
  EXPECT_EQ(qdl::installedLocaleCodeSet("C.UTF-8", LC_CTYPE_MASK), QByteArray("UTF-8"));
  EXPECT_EQ(qdl::installedLocaleCodeSet("xx_NOWHERE.UTF-8", LC_TIME_MASK), std::nullopt);

  QTemporaryDir noLocales;
  ASSERT_TRUE(noLocales.isValid());
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LC_TIME", "LANG", "LOCPATH"};
  std::vector<QByteArray> saved;
  // qgetenv gives a null array for a variable that is not set and an empty one for a variable set
  // to nothing. The restoring loop below relies on that difference.
  for (const char* name : names) saved.push_back(qgetenv(name));
  // All are removed first, as an LC_ALL or LANG left from the caller would steer the result.
  for (const char* name : names) qunsetenv(name);
  // LOCPATH is where glibc looks for locales. It is among the names just removed, so it has to be
  // set after that loop.
  qputenv("LOCPATH", noLocales.path().toLocal8Bit());
  qdl::settleStartLocale();
  // The results are copied before the restoring loop, which overwrites these variables.
  const QByteArray ctype = qgetenv("LC_CTYPE");
  const QByteArray time = qgetenv("LC_TIME");
  for (size_t i = 0; i < std::size(names); ++i) {
    // A variable that was not set is removed again; writing an empty value would leave it set for
    // later tests.
    if (saved[i].isNull())
      qunsetenv(names[i]);
    else
      qputenv(names[i], saved[i]);
  }
  // Both spellings name the same locale, so either may be the one chosen.
  EXPECT_TRUE(ctype == "C.UTF-8" || ctype == "C.utf8") << ctype.constData();
  // Null, not merely empty: the variable must not have been set at all.
  EXPECT_TRUE(time.isNull()) << time.constData();
}

}  // namespace test_start_locale
