// Every test process (CTest runs each case as one) gets home, settings, data and cache folders of
// its own before anything else runs, so that no case reads or writes the user's folders nor meets
// what another case left there. They lie below QDL_TEST_RUN_DIR (scripts/test: build/test-run),
// else in a fresh folder of the system's temporary folder, and go when the process ends, unless
// QDL_TEST_KEEP_FOLDERS is set. The temporary and runtime folders stay those of the whole run
// (scripts/test sets them below the build folder), which the loopback server shares.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace OwnFolders {
namespace {

class Folders {
 public:
  Folders() {
    // A program that a case starts (the test program again, as another account at times) belongs
    // to that case and keeps the environment the case gave it.
    if (std::getenv("QDL_TEST_CASE_DIR")) return;
    // The first of these where this process may write (another account cannot in the run folder).
    std::string pattern;
    const char* const parents[] = {std::getenv("QDL_TEST_RUN_DIR"), std::getenv("TMPDIR"), "/tmp"};
    for (const char* parent : parents) {
      if (!parent || !*parent) continue;
      pattern = std::string(parent) + "/case-XXXXXX";
      if (mkdtemp(pattern.data())) break;
      pattern.clear();
    }
    if (pattern.empty()) std::abort();  // nothing may fall back to the user's folders
    root_ = pattern;
    ::setenv("QDL_TEST_CASE_DIR", root_.c_str(), 1);
    set("HOME", "home");
    set("XDG_CONFIG_HOME", "config");
    set("XDG_DATA_HOME", "data");
    set("XDG_CACHE_HOME", "cache");
    ::unsetenv("QUENDORLAST_CONFIG_DIR");
    ::unsetenv("QUENDORLAST_DATA_DIR");
  }

  ~Folders() {
    // A forked child that ends normally must not take its parent's folders along.
    if (root_.empty() || ::getpid() != owner_ || std::getenv("QDL_TEST_KEEP_FOLDERS")) return;
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }

  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;

 private:
  void set(const char* variable, const char* name) {
    const std::string folder = root_ + '/' + name;
    if (::mkdir(folder.c_str(), 0700) != 0) std::abort();
    ::setenv(variable, folder.c_str(), 1);
  }

  std::string root_;
  pid_t owner_ = ::getpid();
};

// Made before main and before any other static object of the program that could read a folder.
[[gnu::init_priority(101)]] Folders folders;

}  // namespace
}  // namespace OwnFolders
