// Under AddressSanitizer (scripts/test --sanitize) a test program that drives SANE, one that lists
// this file among its sources, records allocations with the slow unwinder: SANE's backends are
// built without frame pointers, so only then does the stack of what they keep reach SANE's library,
// which the leak suppressions name. Options given in ASAN_OPTIONS still win.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif
