#pragma once
// The libxlsxwriter functions of the report's and the grid's Excel output, from the library opened
// on first use: few runs of the program write an Excel file.

#include "base/RuntimeLibrary.h"

#include <xlsxwriter.h>

namespace report {

#define QDL_XLSXWRITER_FUNCTIONS(F)                                                          \
  F(workbook_new)                                                                            \
  F(workbook_add_worksheet)                                                                  \
  F(workbook_add_format)                                                                     \
  F(workbook_close) F(format_set_align) F(format_set_bold) F(format_set_font_size)           \
      F(format_set_italic) F(format_set_num_format) F(format_set_text_wrap)                  \
          F(worksheet_merge_range) F(worksheet_set_column) F(worksheet_set_row)              \
              F(worksheet_write_boolean) F(worksheet_write_number) F(worksheet_write_string) \
                  F(lxw_workbook_free)

struct XlsxWriterApi {
  QDL_XLSXWRITER_FUNCTIONS(QDL_RUNTIME_FUNCTION)
  explicit XlsxWriterApi(qdl::RuntimeLibrary& library) {
    QDL_XLSXWRITER_FUNCTIONS(QDL_RESOLVE_FUNCTION)
  }
};

// Throws std::runtime_error when the library or one of the functions is missing.
const XlsxWriterApi& xlsxWriter();

}  // namespace report
