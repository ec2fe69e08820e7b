#pragma once
// The CUPS functions the printer device and the paper bins use, from libcups opened on first use.

#include "base/RuntimeLibrary.h"

#include <cups/cups.h>

namespace report {

#define QDL_CUPS_FUNCTIONS(F)                                                                      \
  F(cupsGetNamedDest)                                                                              \
  F(cupsCopyDestInfo) F(cupsFindDestSupported) F(cupsFreeDestInfo) F(cupsFreeDests) F(ippGetCount) \
      F(ippGetString) F(cupsAddOption) F(cupsPrintFile) F(cupsFreeOptions) F(cupsLastErrorString)

struct CupsApi {
  QDL_CUPS_FUNCTIONS(QDL_RUNTIME_FUNCTION)
  explicit CupsApi(qdl::RuntimeLibrary& library) { QDL_CUPS_FUNCTIONS(QDL_RESOLVE_FUNCTION) }
};

// Throws std::runtime_error when libcups or one of the functions is missing.
const CupsApi& cups();

}  // namespace report
