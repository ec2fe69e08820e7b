/*
 * Resolves the libxlsxwriter functions on the first call and shares one table.
 */
#include "platform/report/XlsxWriterApi.h"

namespace report {

const XlsxWriterApi& xlsxWriter() {
  static qdl::RuntimeLibrary library(QStringLiteral("xlsxwriter"), 4);
  static const XlsxWriterApi api(library);
  return api;
}

}  // namespace report
