// For test programs that drive SANE (they list this file among their sources and export the symbol,
// see tests/platform/scan/CMakeLists.txt): every thread's cancellation stays deferred.
//
// SANE's backends end their reader thread with pthread_cancel and join it, in sane_cancel and when a
// read reaches the end of the data. sanei_thread, which runs those threads, makes them cancellable
// asynchronously, so the cancel may land while the reader is inside malloc or free: the allocator's
// lock then stays taken, the dying reader waits for it in its own thread clean-up, and the backend's
// join waits for the reader forever (about one run in thirty of the device-error cases under load).
// A cancel that lands before the reader frees its picture buffer loses that buffer, which the leak
// check of the sanitizer build reports. With deferred cancellation, the kind POSIX makes safe, the
// reader ends at its next write or sleep, or frees its buffer and ends by itself after the last one.
#include <dlfcn.h>
#include <pthread.h>

extern "C" int pthread_setcanceltype(int, int* oldtype) noexcept {
  using Function = int (*)(int, int*);
  static const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
  return next(PTHREAD_CANCEL_DEFERRED, oldtype);
}
