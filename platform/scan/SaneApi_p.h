#pragma once
// The SANE functions, from libsane opened on first use.

#include "base/RuntimeLibrary.h"

#include <sane/sane.h>

namespace scan {

#define QDL_SANE_FUNCTIONS(F)                                                                   \
  F(sane_init)                                                                                  \
  F(sane_exit) F(sane_get_devices) F(sane_open) F(sane_close) F(sane_get_option_descriptor)     \
      F(sane_control_option) F(sane_get_parameters) F(sane_start) F(sane_read) F(sane_cancel) \
          F(sane_strstatus)

struct SaneApi {
  QDL_SANE_FUNCTIONS(QDL_RUNTIME_FUNCTION)
  explicit SaneApi(qdl::RuntimeLibrary& library) { QDL_SANE_FUNCTIONS(QDL_RESOLVE_FUNCTION) }
};

// Throws std::runtime_error when libsane or one of the functions is missing.
const SaneApi& saneLibrary();

// The status as SANE words it ("Operation was cancelled").
QString statusText(SANE_Status status);

// The index of the active option called name on an open device, or -1.
int findOption(SANE_Handle handle, const char* name);

}  // namespace scan
