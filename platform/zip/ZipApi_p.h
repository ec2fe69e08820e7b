#pragma once
// The libzip functions of the archives, from the library opened on first use: archives are
// written and read only by backups, restores, support requests and Word documents.

#include "base/RuntimeLibrary.h"

#include <zip.h>

namespace archive {

#define QDL_ZIP_FUNCTIONS(F)                                                                  \
  F(zip_open)                                                                                 \
  F(zip_close)                                                                                \
  F(zip_discard) F(zip_get_error) F(zip_error_code_zip) F(zip_error_code_system)              \
      F(zip_error_system_type) F(zip_error_init_with_code) F(zip_error_fini) F(zip_file_add)  \
          F(zip_file_get_error) F(zip_fopen_index) F(zip_fread) F(zip_fclose) F(zip_get_name) \
              F(zip_get_num_entries) F(zip_set_file_compression) F(zip_source_file)           \
                  F(zip_source_free) F(zip_source_buffer) F(zip_source_zip) F(zip_stat_index)

struct ZipApi {
  QDL_ZIP_FUNCTIONS(QDL_RUNTIME_FUNCTION)
  explicit ZipApi(qdl::RuntimeLibrary& library) { QDL_ZIP_FUNCTIONS(QDL_RESOLVE_FUNCTION) }
};

// Throws std::runtime_error when libzip or one of the functions is missing.
const ZipApi& zipLibrary();

}  // namespace archive
