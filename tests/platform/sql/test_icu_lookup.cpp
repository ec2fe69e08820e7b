// The program's quick answer to the engine's search for ICU: names of ICU versions that are not
// installed fail at once with the loader's message, everything else loads as before, and the
// engine still finds the installed ICU for its collations.

#include "tests/support/TestDatabase.h"

#include <QtCore/QVariant>

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>

namespace test_icu_lookup {

// The ICU library Qt brought into the process, by its file name ("libicuuc.so.72.1").
std::string loadedIcuFile() {
  std::string found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const char* slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
        if (slash && std::strncmp(slash + 1, "libicuuc.so.", 12) == 0)
          *static_cast<std::string*>(data) = slash + 1;
        return 0;
      },
      &found);
  return found;
}

void expectFailsNaming(const char* name) {
  dlerror();
  EXPECT_EQ(dlopen(name, RTLD_LAZY), nullptr) << name;
  const char* message = dlerror();
  ASSERT_NE(message, nullptr) << name;
  EXPECT_NE(std::strstr(message, name), nullptr) << message;
}

TEST(IcuLookupTest, MissingIcuVersionsFailWithTheLoadersMessageAndOthersLoad) {
  const std::string icu = loadedIcuFile();
  ASSERT_FALSE(icu.empty()) << "no ICU in the process";
  // "libicuuc.so.72.1" is found as "libicuuc.so.72", the name the engine asks for.
  const std::string soname = icu.substr(0, icu.find('.', std::strlen("libicuuc.so.")));
  void* installed = dlopen(soname.c_str(), RTLD_LAZY);
  EXPECT_NE(installed, nullptr) << soname << ": " << dlerror();
  if (installed) dlclose(installed);

  for (const char* name :
       {"libicuuc.so.4_19", "libicui18n.so.519", "libicuuc.so.5", "libqdl-not-there.so.1"})
    expectFailsNaming(name);

  void* other = dlopen("libz.so.1", RTLD_LAZY);
  EXPECT_NE(other, nullptr) << dlerror();
  if (other) dlclose(other);
}

TEST(IcuLookupTest, EngineComparesWithItsUnicodeCollations) {
  const testsupport::TestDatabase database;
  auto connection = database.connect();
  auto query = connection->prepare(QStringLiteral(
      "select count(*) from rdb$database where _utf8 'Ärger' collate unicode_ci = _utf8 'ärger' "
      "and _utf8 'Ärger' collate unicode_ci_ai = _utf8 'arger'"));
  query->open();
  ASSERT_TRUE(query->next());
  EXPECT_EQ(query->value(0).toInt(), 1);
}

}  // namespace test_icu_lookup
