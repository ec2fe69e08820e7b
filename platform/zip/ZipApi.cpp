/*
 * Both statics are built on the first call and shared afterwards.
 */
#include "platform/zip/ZipApi_p.h"

namespace archive {

const ZipApi& zipLibrary() {
  static qdl::RuntimeLibrary library(QStringLiteral("zip"), 4);
  static const ZipApi api(library);
  return api;
}

}  // namespace archive
