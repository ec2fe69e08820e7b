/*
 * Builds one shared CUPS function table, retried after a throw.
 */
#include "platform/report/CupsApi_p.h"

namespace report {

const CupsApi& cups() {
  static qdl::RuntimeLibrary library(QStringLiteral("cups"), 2);
  static const CupsApi api(library);
  return api;
}

}  // namespace report
