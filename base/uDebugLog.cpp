/*
 * Hands each labelled text to one process-wide sink, or to a Qt logging category as a warning
 * while no sink is set.
 */
#include "base/uDebugLog.h"

#include <QtCore/QLoggingCategory>

namespace qdl {

namespace {
Q_LOGGING_CATEGORY(lcData, "quendorlast.data")

std::function<void(const QString&, const QString&)>& sinkFunction() {
  // Built on first use, so it exists however early the first call comes.
  static std::function<void(const QString&, const QString&)> sink;
  return sink;
}
}  // namespace

void debugLog(const QString& label, const QString& text) {
  const auto& sink = sinkFunction();
  if (sink)
    sink(label, text);
  else
    qCWarning(lcData).noquote() << label << ':' << text;
}

void setDebugLogSink(std::function<void(const QString&, const QString&)> sink) {
  sinkFunction() = std::move(sink);
}

}  // namespace qdl
