// Under AddressSanitizer (scripts/test --sanitize) a test program that drives SANE, one that lists
// this file among its sources, records allocations with the slow unwinder: SANE's backends are
// built without frame pointers, so only then does the stack of what they keep reach SANE's library,
// which the leak suppressions name. Options given in ASAN_OPTIONS still win.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <string>

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace SanitizerOptions {

// The test backend's reader threads allocate a buffer that they free only when they end by
// themselves; the backend cancels them at the end of each frame and in sane_cancel, at times before
// that. SANE unloads the backend in sane_exit, long before the leak check runs, and the stacks of those
// buffers would then belong to no module at all. Loaded once more here and never unloaded, the backend
// stays where the leak check names it (the suppressions then name the backend).
[[gnu::constructor]] void keepSaneTestBackendLoaded() {
  void* sane = dlopen("libsane.so.1", RTLD_LAZY);
  char folder[PATH_MAX] = {};
  if (!sane || dlinfo(sane, RTLD_DI_ORIGIN, folder) != 0) return;
  // SANE opens its backends from the "sane" folder beside its library.
  dlopen((std::string(folder) + "/sane/libsane-test.so.1").c_str(), RTLD_LAZY | RTLD_NODELETE);
}

}  // namespace SanitizerOptions
#endif
