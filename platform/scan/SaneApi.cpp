/*
 * Gives the scan code one shared table of SANE functions and finds device options by name.
 */
#include "platform/scan/SaneApi_p.h"

#include <cstring>

namespace scan {

const SaneApi& saneLibrary() {
  static qdl::RuntimeLibrary library(QStringLiteral("sane"), 1);
  // Built on the first call; if that throws, the next call tries again.
  static const SaneApi api(library);
  return api;
}

QString statusText(SANE_Status status) {
  return QString::fromUtf8(saneLibrary().sane_strstatus(status));
}

int findOption(SANE_Handle handle, const char* name) {
  const SaneApi& sane = saneLibrary();
  SANE_Int count = 0;
  if (sane.sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) !=
      SANE_STATUS_GOOD)
    return -1;
  // Option 0 holds the number of options, itself included, so a count of 5 means 1 to 4.
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor* option = sane.sane_get_option_descriptor(handle, i);
    if (option && option->name && std::strcmp(option->name, name) == 0 &&
        SANE_OPTION_IS_ACTIVE(option->cap))
      return i;
  }
  return -1;
}

}  // namespace scan
