#pragma once
// Closing a libxlsxwriter workbook writes the whole zip at once, which takes long for a large
// one. On the thread of the program's windows it runs as cancellable work (qdl::runCancellable:
// on a thread of its own, nothing else touching the workbook then), while the open progress
// window shows the writing as busy work and keeps taking "Abbrechen".

#include <stop_token>
#include <xlsxwriter.h>

namespace report {

enum class WorkbookClose { Written, Failed, Stopped };

// Closes and frees `workbook`. The close cannot be broken off: a stop requested meanwhile is
// answered once it ends, with Stopped, and the caller drops the file it wrote.
WorkbookClose closeWorkbook(lxw_workbook* workbook, const std::stop_token& stop);

}  // namespace report
