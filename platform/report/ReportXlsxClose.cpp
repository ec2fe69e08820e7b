#include "platform/report/ReportXlsxClose.h"

#include "base/CancellableWork.h"
#include "base/uProgress.h"
#include "platform/report/XlsxWriterApi.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QThread>

namespace report {

WorkbookClose closeWorkbook(lxw_workbook* workbook, const std::stop_token& stop) {
  const XlsxWriterApi& api = xlsxWriter();
  if (stop.stop_requested()) {
    api.lxw_workbook_free(workbook);  // closing would write it first
    return WorkbookClose::Stopped;
  }
  const QString writing = QStringLiteral("Die Datei wird geschrieben …");
  lxw_error closed = LXW_NO_ERROR;
  const auto close = [&](const std::stop_token&) { closed = api.workbook_close(workbook); };
  const QCoreApplication* application = QCoreApplication::instance();
  if (application && QThread::currentThread() == application->thread()) {
    // As work of the job that runs, waited for by its runner: an open progress window tells it
    // and takes "Abbrechen", else the cancellable work's window does.
    const bool shown = qdl::progressVisible();
    if (shown) qdl::progressUncounted(writing);
    qdl::runCancellable(shown ? QString() : writing, close);
  } else {
    close({});
  }
  if (qdl::stopRequested(stop)) return WorkbookClose::Stopped;
  return closed == LXW_NO_ERROR ? WorkbookClose::Written : WorkbookClose::Failed;
}

}  // namespace report
