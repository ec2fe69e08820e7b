// The Firebird engine looks for its ICU library by name, trying versions 5.2, then 4.19 down to
// 4.0, 5.19 down to 5.0 and so on up to 79.0, each under three file names, until one loads. With
// ICU 72 installed that is some 470 calls of dlopen that each search the library directories, and
// on the machines here they took more than half of the time of opening a local database.
//
// The program therefore has its own dlopen: the name of an ICU library that is in none of the
// library directories fails at once (through the system's dlopen on a path that cannot exist, so
// that dlerror says what it always says), and every other call goes to the system's dlopen as it
// came. Which ICU the engine ends up with does not change: the names that exist are searched as
// before, in the engine's order.

#include "platform/sql/FbIcuLookup_p.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace db::fb {
namespace {

using DlopenFunction = void* (*)(const char*, int);

DlopenFunction systemDlopen() {
  static const auto function = reinterpret_cast<DlopenFunction>(dlsym(RTLD_NEXT, "dlopen"));
  return function;
}

bool isIcuLibraryName(std::string_view name) {
  for (const std::string_view prefix :
       {std::string_view("libicuuc.so."), std::string_view("libicui18n.so.")}) {
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

void addSearchPath(std::vector<std::string>& folders, std::string_view list) {
  while (!list.empty()) {
    const std::size_t end = list.find_first_of(":;");
    const std::string_view folder = list.substr(0, end);
    if (!folder.empty()) folders.emplace_back(folder);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
}

// The folders listed in the loader's configuration (read into its cache by ldconfig).
void addConfiguredFolders(std::vector<std::string>& folders, const std::filesystem::path& file,
                          int depth = 0) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line.erase(0, start);
    if (line.rfind("include", 0) == 0 && depth < 4) {
      std::filesystem::path pattern(line.substr(line.find_first_not_of(" \t", 7)));
      if (pattern.is_relative()) pattern = file.parent_path() / pattern;
      // The patterns in use are "folder/*.conf".
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(pattern.parent_path(), error))
        if (entry.path().extension() == ".conf")
          addConfiguredFolders(folders, entry.path(), depth + 1);
      continue;
    }
    if (line[0] == '/') folders.push_back(line.substr(0, line.find_first_of(" \t=")));
  }
}

// Every folder the loader searches by name: the variable's folders, the configured ones and the
// built-in ones.
std::vector<std::string> libraryFolders() {
  std::vector<std::string> folders;
  if (const char* variable = std::getenv("LD_LIBRARY_PATH")) addSearchPath(folders, variable);
  addConfiguredFolders(folders, "/etc/ld.so.conf");
  for (const char* folder : {"/lib64", "/usr/lib64", "/lib", "/usr/lib"})
    folders.emplace_back(folder);
#ifdef __x86_64__
  for (const char* folder : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu"})
    folders.emplace_back(folder);
#elif defined(__aarch64__)
  for (const char* folder : {"/lib/aarch64-linux-gnu", "/usr/lib/aarch64-linux-gnu"})
    folders.emplace_back(folder);
#endif
  return folders;
}

// A folder that does not exist, for the call that is to fail.
constexpr const char* kMissingFolder = "/nonexistent/";

// The file names of the ICU libraries in any of the folders.
const std::set<std::string>& icuLibraries() {
  static const std::set<std::string> libraries = [] {
    std::set<std::string> found;
    // Each folder once: /lib is often /usr/lib, and the configuration names folders twice.
    std::set<std::string> scanned;
    for (const std::string& folder : libraryFolders()) {
      char resolved[PATH_MAX];
      if (!realpath(folder.c_str(), resolved) || !scanned.insert(resolved).second) continue;
      DIR* directory = opendir(resolved);
      if (!directory) continue;
      while (const dirent* entry = readdir(directory))
        if (isIcuLibraryName(entry->d_name)) found.insert(entry->d_name);
      closedir(directory);
    }
    return found;
  }();
  return libraries;
}

}  // namespace

void prepareIcuLookup() { icuLibraries(); }

}  // namespace db::fb

extern "C" void* dlopen(const char* file, int mode) {
  using namespace db::fb;
  if (file && !std::strchr(file, '/') && isIcuLibraryName(file)) {
    if (!icuLibraries().count(file))
      return systemDlopen()((std::string(kMissingFolder) + file).c_str(), mode);
  }
  return systemDlopen()(file, mode);
}
