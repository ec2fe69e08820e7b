#include "platform/report/ReportXlsxClose.h"

#include "base/uProgress.h"
#include "platform/report/XlsxWriterApi.h"

#include <QtCore/QString>

#include <chrono>
#include <future>

namespace report {

WorkbookClose closeWorkbook(lxw_workbook* workbook, const std::stop_token& stop) {
  const XlsxWriterApi& api = xlsxWriter();
  if (stop.stop_requested()) {
    api.lxw_workbook_free(workbook);  // closing would write it first
    return WorkbookClose::Stopped;
  }
  std::future<lxw_error> closing =
      std::async(std::launch::async, [&api, workbook] { return api.workbook_close(workbook); });
  if (qdl::progressVisible())
    qdl::progressUncounted(QStringLiteral("Die Datei wird geschrieben …"));
  // stopRequested lets the progress window repaint and take a click every 100 ms.
  while (closing.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
    qdl::stopRequested(stop);
  const bool written = closing.get() == LXW_NO_ERROR;
  if (qdl::stopRequested(stop)) return WorkbookClose::Stopped;
  return written ? WorkbookClose::Written : WorkbookClose::Failed;
}

}  // namespace report
